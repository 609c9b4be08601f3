// A replay's text: writing it, and reading it back from any bytes (refused with one line when
// it is not a sound replay of this version, or holds more than a run may be given).

#include <fmt/format.h>

#include "engine/EventLines.h"
#include "engine/Replay.h"
#include "engine/TextKit.h"

namespace engine {

namespace {

constexpr std::string_view kMagic = "starlance-replay 1";
constexpr std::string_view kMagicWord = "starlance-replay ";

/// FNV-1a over the bytes: enough to tell a damaged file, not a seal against forgery.
std::uint64_t checkOf(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

std::string Replay::text() const {
    std::string out;
    out.reserve(256 + store.size() + 24 * (frameTimes.size() + events.size()));
    out += fmt::format("{}\nversion {}\nseed {}\nscene {}\nautoplay {}\nads {}\n", kMagic, version, seed, scene,
                       autoplay ? 1 : 0, windowAds ? "window" : "script");
    // Only a run that had a chooser says so: every other replay reads as it always has.
    if (chooser) out += "chooser 1\n";
    out += fmt::format("size {} {}\nstore {}\n", numberText(screen.x), numberText(screen.y), store.size());
    out += store;
    out += '\n';
    // Frame times and events merge in frame order; a frame's time goes before its events.
    std::size_t t = 0;
    for (std::size_t e = 0; e <= events.size(); ++e) {
        const std::uint64_t upTo = e < events.size() ? events[e].frame : frames;
        for (; t < frameTimes.size() && frameTimes[t].from <= upTo; ++t)
            out += fmt::format("{} dt {}\n", frameTimes[t].from, numberText(frameTimes[t].dt));
        if (e == events.size()) break;
        const ReplayEvent& ev = events[e];
        out += fmt::format("{} ", ev.frame);
        if (ev.quit) {
            out += "quit\n";
            continue;
        }
        const EventLine& line = replayLineOf(ev.kind);
        out += line.word;
        line.shape->write(ev.input(), out);
        out += '\n';
    }
    out += fmt::format("end {}\n", frames);
    out += fmt::format("check {:016x}\n", checkOf(out));
    return out;
}

namespace {

/// Reads a replay's text in the order it is written: the first lines, the check at the end,
/// the header, the store, then the events and frame times up to "end".
class ReplayReader {
public:
    ReplayReader(std::string_view text, std::string_view source, std::string_view version)
        : text_(text), lines_(text, source), version_(version) {}

    std::optional<Replay> read(std::string& error) {
        const bool sound = readFormatAndVersion() && verifyCheck() && readHeader() && readStore() && readBody();
        if (!sound) {
            error = std::move(error_);
            return std::nullopt;
        }
        return std::move(replay_);
    }

private:
    bool fail(std::string_view what) {
        error_ = lines_.error(what);
        return false;
    }
    /// A fault of the whole file, not of one line.
    bool failFile(std::string_view what) {
        error_ = fmt::format("{}: {}", lines_.source(), what);
        return false;
    }

    bool readFormatAndVersion() {
        std::string_view line;
        if (!lines_.next(line) || line != kMagic) {
            if (line.starts_with(kMagicWord))
                return fail(fmt::format("a replay of another format (\"{}\"); this game reads \"{}\"", line, kMagic));
            return failFile(fmt::format("not a replay (it does not begin with \"{}\")", kMagic));
        }
        // The version first: another version may well write another layout.
        if (!lines_.next(line) || !line.starts_with("version "))
            return fail("expected \"version\" and the game's version");
        if (const std::string_view made = line.substr(8); made != version_)
            return fail(fmt::format("recorded by starlance {}; this is starlance {}, which would play it differently",
                                    made, version_));
        replay_.version = std::string(version_);
        return true;
    }

    /// The check covers every byte before its own line, which must be the last; what follows
    /// reads only the bytes it covers.
    bool verifyCheck() {
        const std::size_t checkAt = text_.size() < 2 ? 0 : text_.rfind('\n', text_.size() - 2);
        const std::string_view checkLine = checkAt == std::string_view::npos || checkAt < lines_.offset()
                                               ? std::string_view{}
                                               : text_.substr(checkAt + 1);
        if (!checkLine.starts_with("check ") || !checkLine.ends_with('\n'))
            return failFile("cut short (no check at its end)");
        const std::string_view hex = checkLine.substr(6, checkLine.size() - 7);
        const auto check = hex.size() == 16 ? readWhole<std::uint64_t>(hex, 16) : std::nullopt;
        if (!check || *check != checkOf(text_.substr(0, checkAt + 1)))
            return failFile("damaged (its content does not match its check)");
        lines_.endAt(checkAt + 1);
        return true;
    }

    /// The next line as `key` and `count` values after it.
    bool headerLine(std::string_view key, std::size_t count) {
        std::string_view line;
        if (!lines_.next(line)) return false;
        w_ = words(line, " ");
        return w_.size() == count + 1 && w_[0] == key;
    }

    bool readHeader() {
        Replay& r = replay_;
        if (!headerLine("seed", 1) || !readWhole<std::uint64_t>(w_[1]))
            return fail("expected \"seed\" and a whole number");
        r.seed = *readWhole<std::uint64_t>(w_[1]);
        if (!headerLine("scene", 1)) return fail("expected \"scene\" and a scene's name");
        r.scene = std::string(w_[1]);
        if (!headerLine("autoplay", 1) || (w_[1] != "0" && w_[1] != "1"))
            return fail("expected \"autoplay\" and 0 or 1");
        r.autoplay = w_[1] == "1";
        if (!headerLine("ads", 1) || (w_[1] != "window" && w_[1] != "script"))
            return fail("expected \"ads\" and window or script");
        r.windowAds = w_[1] == "window";
        if (lines_.rest().starts_with("chooser ")) {
            if (!headerLine("chooser", 1) || (w_[1] != "0" && w_[1] != "1"))
                return fail("expected \"chooser\" and 0 or 1");
            r.chooser = w_[1] == "1";
        }
        if (!headerLine("size", 2)) return fail("expected \"size\", a width and a height");
        const auto sw = readReal<float>(w_[1]), sh = readReal<float>(w_[2]);
        if (!sw || !sh || !screenFits(*sw, *sh))
            return fail(fmt::format("the size must be two numbers of pixels from 1 to {}, at most {} pixels in all",
                                    kMaxScreenSide, kMaxScreenPixels));
        r.screen = {*sw, *sh};
        return true;
    }

    /// "store N", then the store's N bytes and a newline.
    bool readStore() {
        if (!headerLine("store", 1) || !readWhole<std::size_t>(w_[1]))
            return fail("expected \"store\" and a number of bytes");
        const std::size_t bytes = *readWhole<std::size_t>(w_[1]);
        const std::string_view rest = lines_.rest();
        if (bytes >= rest.size() || rest[bytes] != '\n') return fail("the store is cut short");
        replay_.store = std::string(rest.substr(0, bytes));
        lines_.skip(bytes + 1);
        return true;
    }

    bool readBody() {
        std::string_view line;
        while (lines_.next(line)) {
            if (ended_) return fail("nothing may follow \"end\"");
            w_ = words(line, " ");
            if (w_.size() == 2 && w_[0] == "end") {
                if (!readEnd()) return false;
                continue;
            }
            if (w_.size() < 2) return fail("expected a frame and an event");
            const auto frame = readWhole<std::uint64_t>(w_[0]);
            if (!frame) return fail(fmt::format("expected a frame number, got \"{}\"", w_[0]));
            if (*frame < last_) return fail("frames out of order");
            last_ = *frame;
            if (!(w_[1] == "dt" ? readFrameTime(*frame) : readEvent(*frame))) return false;
        }
        if (!ended_) return fail("no \"end\"");
        return true;
    }

    bool readEnd() {
        Replay& r = replay_;
        const auto frames = readWhole<std::uint64_t>(w_[1]);
        if (!frames || *frames < last_) return fail("\"end\" must give the number of frames, at least the last one");
        // However long a run was, its replay must end: a forged count would play for ever.
        if (*frames > Replay::kMaxFrames)
            return fail(fmt::format("\"end\" gives {} frames; a replay holds at most {} (24 hours at 240 a second)",
                                    *frames, Replay::kMaxFrames));
        if (!r.frameTimes.empty() && r.frameTimes.back().from >= *frames)
            return fail("a frame time after the last frame");
        if (*frames > 0 && r.frameTimes.empty()) return fail("no frame times");
        r.frames = *frames;
        ended_ = true;
        return true;
    }

    bool readFrameTime(std::uint64_t frame) {
        const auto dt = w_.size() == 3 ? readReal<float>(w_[2]) : std::nullopt;
        if (!dt || *dt < 0.0f || *dt > Replay::kMaxFrameTime) return fail("a frame time must be 0 to 1/3 of a second");
        if (replay_.frameTimes.empty() && frame != 0) return fail("the first frame time must be for frame 0");
        replay_.frameTimes.push_back({frame, *dt});
        return true;
    }

    bool readEvent(std::uint64_t frame) {
        ReplayEvent e;
        e.frame = frame;
        if (w_[1] == "quit") {
            if (w_.size() != 2) return fail("quit takes nothing");
            e.quit = true;
            replay_.events.push_back(std::move(e));
            return true;
        }
        const EventLine* line = findEventLine(kInReplays, w_[1]);
        if (!line) return fail(fmt::format("unknown event \"{}\"", w_[1]));
        EventRecord record;
        if (const std::string wrong = readEventValues(*line, std::span(w_).subspan(2), record); !wrong.empty())
            return fail(wrong);
        e.kind = record.kind;
        e.finger = record.finger;
        e.position = record.position;
        e.name = std::move(record.name);
        replay_.events.push_back(std::move(e));
        return true;
    }

    std::string_view text_;
    LineReader lines_;
    std::string_view version_;
    Replay replay_;
    std::string error_;
    std::vector<std::string_view> w_;  ///< the words of the line read last
    std::uint64_t last_ = 0;  ///< the frame of the line read last
    bool ended_ = false;
};

}  // namespace

std::optional<Replay> Replay::parse(std::string_view text, std::string_view source, std::string_view version,
                                    std::string& error) {
    return ReplayReader(text, source, version).read(error);
}

std::optional<Replay> Replay::load(const std::string& path, std::string_view version, std::string& error) {
    const auto text = readFileWhole(path, kMaxBytes, "a replay is a file", "a replay", error);
    if (!text) return std::nullopt;
    return parse(*text, path, version, error);
}

}  // namespace engine
