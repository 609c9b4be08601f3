#include "engine/Replay.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/CharConv.h"
#include "engine/KeyNames.h"
#include "engine/TextFile.h"
#include "engine/World.h"

namespace engine {

namespace {

constexpr std::string_view kMagic = "starlance-replay 1";
constexpr std::string_view kMagicWord = "starlance-replay ";
/// The screen a replay may give a run, as the command line's --size allows.
constexpr int kMaxSide = 8192;

/// FNV-1a over the bytes: enough to tell a damaged file, not a seal against forgery.
std::uint64_t checkOf(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string number(float v) {
    char buf[32];
    const auto r = toChars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

struct KindName {
    InputEvent::Kind kind;
    std::string_view word;
    int numbers;  ///< finger, x, y: 3; finger: 1; the screen's w h: 2; a name: 0
};
constexpr KindName kKinds[] = {
    {InputEvent::Kind::FingerDown, "down", 3}, {InputEvent::Kind::FingerMove, "move", 3},
    {InputEvent::Kind::FingerUp, "up", 1},     {InputEvent::Kind::FingerCancel, "cancel", 1},
    {InputEvent::Kind::Button, "button", 0},   {InputEvent::Kind::Operation, "press", 0},
    {InputEvent::Kind::AdOutcome, "ad", 0},    {InputEvent::Kind::ScreenSize, "screen", 2},
};

const KindName& nameOf(InputEvent::Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

template <typename Number>
std::optional<Number> whole(std::string_view w) {
    Number v{};
    if (w.empty() || w.front() == '+') return std::nullopt;
    const auto [p, ec] = fromChars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || p != w.data() + w.size()) return std::nullopt;
    return v;
}

std::optional<float> real(std::string_view w) {
    float v = 0;
    if (w.empty() || w.front() == '+') return std::nullopt;
    const auto [p, ec] = fromChars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

std::string Replay::text() const {
    std::string out;
    out.reserve(256 + store.size() + 24 * (frameTimes.size() + events.size()));
    out += fmt::format("{}\nversion {}\nseed {}\nscene {}\nautoplay {}\nads {}\nsize {} {}\nstore {}\n", kMagic,
                       version, seed, scene, autoplay ? 1 : 0, windowAds ? "window" : "script", number(screen.x),
                       number(screen.y), store.size());
    out += store;
    out += '\n';
    // Frame times and events merge in frame order; a frame's time goes before its events.
    std::size_t t = 0;
    for (std::size_t e = 0; e <= events.size(); ++e) {
        const std::uint64_t upTo = e < events.size() ? events[e].frame : frames;
        for (; t < frameTimes.size() && frameTimes[t].from <= upTo; ++t)
            out += fmt::format("{} dt {}\n", frameTimes[t].from, number(frameTimes[t].dt));
        if (e == events.size()) break;
        const ReplayEvent& ev = events[e];
        out += fmt::format("{} ", ev.frame);
        if (ev.quit) {
            out += "quit\n";
            continue;
        }
        using K = InputEvent::Kind;
        if (ev.kind == K::KeyDown || ev.kind == K::KeyUp) {
            out += fmt::format("{} {}\n", ev.kind == K::KeyDown ? "key-down" : "key-up", ev.name);
            continue;
        }
        if (ev.kind == K::PadDown || ev.kind == K::PadUp) {
            out += fmt::format("pad-button {} {}\n", ev.name, ev.kind == K::PadDown ? "down" : "up");
            continue;
        }
        if (ev.kind == K::PadAxis) {
            out += fmt::format("pad-axis {} {}\n", ev.name, number(ev.position.x));
            continue;
        }
        const KindName& k = nameOf(ev.kind);
        out += k.word;
        if (k.numbers == 3) out += fmt::format(" {} {} {}", ev.finger, number(ev.position.x), number(ev.position.y));
        else if (k.numbers == 1) out += fmt::format(" {}", ev.finger);
        else if (k.numbers == 2) out += fmt::format(" {} {}", number(ev.position.x), number(ev.position.y));
        else out += fmt::format(" {}", ev.name);
        out += '\n';
    }
    out += fmt::format("end {}\n", frames);
    out += fmt::format("check {:016x}\n", checkOf(out));
    return out;
}

std::optional<Replay> Replay::parse(std::string_view text, std::string_view source, std::string_view version,
                                    std::string& error) {
    std::size_t pos = 0;
    int lineNo = 0;
    auto fail = [&](std::string_view what) {
        error = lineNo > 0 ? fmt::format("{}:{}: {}", source, lineNo, what) : fmt::format("{}: {}", source, what);
        return std::nullopt;
    };
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        return true;
    };

    std::string_view line;
    if (!nextLine(line) || line != kMagic) {
        if (line.starts_with(kMagicWord))
            return fail(fmt::format("a replay of another format (\"{}\"); this game reads \"{}\"", line, kMagic));
        lineNo = 0;
        return fail(fmt::format("not a replay (it does not begin with \"{}\")", kMagic));
    }
    // The version first: another version may well write another layout.
    if (!nextLine(line) || !line.starts_with("version ")) return fail("expected \"version\" and the game's version");
    if (const std::string_view made = line.substr(8); made != version)
        return fail(fmt::format("recorded by starlance {}; this is starlance {}, which would play it differently", made,
                                version));

    // The check covers every byte before its own line, which must be the last.
    const std::size_t checkAt = text.size() < 2 ? 0 : text.rfind('\n', text.size() - 2);
    const std::string_view checkLine =
        checkAt == std::string_view::npos || checkAt < pos ? std::string_view{} : text.substr(checkAt + 1);
    const int savedLine = lineNo;
    lineNo = 0;
    if (!checkLine.starts_with("check ") || !checkLine.ends_with('\n')) return fail("cut short (no check at its end)");
    const auto check = [&]() -> std::optional<std::uint64_t> {
        const std::string_view hex = checkLine.substr(6, checkLine.size() - 7);
        std::uint64_t v = 0;
        if (hex.size() != 16) return std::nullopt;
        const auto [p, ec] = fromChars(hex.data(), hex.data() + hex.size(), v, 16);
        if (ec != std::errc{} || p != hex.data() + hex.size()) return std::nullopt;
        return v;
    }();
    if (!check || *check != checkOf(text.substr(0, checkAt + 1)))
        return fail("damaged (its content does not match its check)");
    lineNo = savedLine;
    const std::string_view body = text.substr(0, checkAt + 1);
    text = body;

    Replay r;
    r.version = std::string(version);
    auto header = [&](std::string_view key, std::vector<std::string_view>& w, std::size_t count) {
        if (!nextLine(line)) return false;
        w = words(line);
        return w.size() == count + 1 && w[0] == key;
    };
    std::vector<std::string_view> w;
    if (!header("seed", w, 1) || !whole<std::uint64_t>(w[1])) return fail("expected \"seed\" and a whole number");
    r.seed = *whole<std::uint64_t>(w[1]);
    if (!header("scene", w, 1)) return fail("expected \"scene\" and a scene's name");
    r.scene = std::string(w[1]);
    if (!header("autoplay", w, 1) || (w[1] != "0" && w[1] != "1")) return fail("expected \"autoplay\" and 0 or 1");
    r.autoplay = w[1] == "1";
    if (!header("ads", w, 1) || (w[1] != "window" && w[1] != "script"))
        return fail("expected \"ads\" and window or script");
    r.windowAds = w[1] == "window";
    if (!header("size", w, 2)) return fail("expected \"size\", a width and a height");
    const auto sw = real(w[1]), sh = real(w[2]);
    if (!sw || !sh || *sw < 1.0f || *sh < 1.0f || *sw > kMaxSide || *sh > kMaxSide)
        return fail(fmt::format("the size must be two numbers of pixels from 1 to {}", kMaxSide));
    r.screen = {*sw, *sh};
    if (!header("store", w, 1) || !whole<std::size_t>(w[1])) return fail("expected \"store\" and a number of bytes");
    const std::size_t storeBytes = *whole<std::size_t>(w[1]);
    const std::size_t left = pos < text.size() ? text.size() - pos : 0;
    if (storeBytes >= left || text[pos + storeBytes] != '\n') return fail("the store is cut short");
    r.store = std::string(text.substr(pos, storeBytes));
    for (const char c : r.store) lineNo += c == '\n';
    pos += storeBytes + 1;

    bool ended = false;
    std::uint64_t last = 0;
    while (nextLine(line)) {
        if (ended) return fail("nothing may follow \"end\"");
        w = words(line);
        if (w.size() == 2 && w[0] == "end") {
            const auto frames = whole<std::uint64_t>(w[1]);
            if (!frames || *frames < last) return fail("\"end\" must give the number of frames, at least the last one");
            if (!r.frameTimes.empty() && r.frameTimes.back().from >= *frames)
                return fail("a frame time after the last frame");
            if (*frames > 0 && r.frameTimes.empty()) return fail("no frame times");
            r.frames = *frames;
            ended = true;
            continue;
        }
        if (w.size() < 2) return fail("expected a frame and an event");
        const auto frame = whole<std::uint64_t>(w[0]);
        if (!frame) return fail(fmt::format("expected a frame number, got \"{}\"", w[0]));
        if (*frame < last) return fail("frames out of order");
        last = *frame;
        if (w[1] == "dt") {
            const auto dt = w.size() == 3 ? real(w[2]) : std::nullopt;
            if (!dt || *dt < 0.0f || *dt > kMaxFrameTime) return fail("a frame time must be 0 to 1/3 of a second");
            if (r.frameTimes.empty() && *frame != 0) return fail("the first frame time must be for frame 0");
            r.frameTimes.push_back({*frame, *dt});
            continue;
        }
        ReplayEvent e;
        e.frame = *frame;
        if (w[1] == "quit") {
            if (w.size() != 2) return fail("quit takes nothing");
            e.quit = true;
            r.events.push_back(std::move(e));
            continue;
        }
        if (w[1] == "key-down" || w[1] == "key-up") {
            // A key's name may hold spaces ("Left Shift"): the rest of the line.
            if (w.size() < 3) return fail(fmt::format("{} takes a key's name", w[1]));
            std::string asked(w[2]);
            for (std::size_t i = 3; i < w.size(); ++i) asked += " " + std::string(w[i]);
            e.name = keyName(asked);
            if (e.name.empty()) return fail("unknown key");
            e.kind = w[1] == "key-down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            r.events.push_back(std::move(e));
            continue;
        }
        if (w[1] == "pad-button") {
            if (w.size() != 4 || (w[3] != "down" && w[3] != "up"))
                return fail("pad-button takes a button and down or up");
            e.name = padButtonName(w[2]);
            if (e.name.empty()) return fail("unknown pad button");
            e.kind = w[3] == "down" ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp;
            r.events.push_back(std::move(e));
            continue;
        }
        if (w[1] == "pad-axis") {
            const auto v = w.size() == 4 ? real(w[3]) : std::nullopt;
            if (!v || !isPadAxis(w[2]) || *v < -1.0f || *v > 1.0f)
                return fail("pad-axis takes leftx or lefty and a value from -1 to 1");
            e.kind = InputEvent::Kind::PadAxis;
            e.name = std::string(w[2]);
            e.position = {*v, 0.0f};
            r.events.push_back(std::move(e));
            continue;
        }
        const KindName* kind = nullptr;
        for (const KindName& k : kKinds)
            if (k.word == w[1]) kind = &k;
        if (!kind) return fail(fmt::format("unknown event \"{}\"", w[1]));
        e.kind = kind->kind;
        const std::size_t args = kind->numbers == 0 ? 1 : static_cast<std::size_t>(kind->numbers);
        if (w.size() != args + 2) return fail(fmt::format("{} takes {} values", kind->word, args));
        if (kind->numbers == 1 || kind->numbers == 3) {
            const auto finger = whole<std::int64_t>(w[2]);
            if (!finger) return fail("expected a finger number");
            e.finger = *finger;
        }
        if (kind->numbers >= 2) {
            const std::size_t at = kind->numbers == 3 ? 3 : 2;
            const auto x = real(w[at]), y = real(w[at + 1]);
            if (!x || !y) return fail("expected a position or size in pixels");
            if (kind->numbers == 2 && (*x < 1.0f || *y < 1.0f || *x > kMaxSide || *y > kMaxSide))
                return fail(fmt::format("a screen is 1 to {} pixels wide and high", kMaxSide));
            e.position = {*x, *y};
        }
        if (kind->numbers == 0) e.name = std::string(w[2]);
        r.events.push_back(std::move(e));
    }
    if (!ended) return fail("no \"end\"");
    return r;
}

std::optional<Replay> Replay::load(const std::string& path, std::string_view version, std::string& error) {
    const auto text = readFileWhole(path, kMaxBytes, "a replay is a file", "a replay", error);
    if (!text) return std::nullopt;
    return parse(*text, path, version, error);
}

bool writeReplayFile(const std::string& path, std::string_view text, bool exclusive, std::string& why) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        why = errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            why = errnoText(put < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0) {
        why = errnoText(errno);
        return false;
    }
    return true;
}

ReplayRecorder::ReplayRecorder(Replay header, std::string saveFolder)
    : replay_(std::move(header)), saveFolder_(std::move(saveFolder)) {
    // Ten minutes of play in a window (a new time each frame) before the lists grow.
    replay_.frameTimes.reserve(36000);
    replay_.events.reserve(4096);
}

void ReplayRecorder::quit() {
    ReplayEvent e;
    e.frame = frame_;
    e.quit = true;
    replay_.events.push_back(std::move(e));
}

void ReplayRecorder::frameTime(std::uint64_t frame, float dt) {
    if (replay_.frameTimes.empty() || replay_.frameTimes.back().dt != dt) replay_.frameTimes.push_back({frame, dt});
    replay_.frames = frame + 1;
}

void ReplayRecorder::tapped(const InputEvent& event) {
    ReplayEvent e;
    e.frame = frame_;
    e.kind = event.kind;
    e.finger = event.finger;
    e.position = event.position;
    e.name = std::string(event.name);
    replay_.events.push_back(std::move(e));
}

Replay ReplayRecorder::run() const {
    // Events heard for a frame that has not run yet: the run ended (or was saved) before it.
    Replay run = replay_;
    std::erase_if(run.events, [&](const ReplayEvent& e) { return e.frame >= run.frames && !e.quit; });
    return run;
}

std::string ReplayRecorder::saveLastRun(World& world) {
    if (saveFolder_.empty()) {
        world.log("Replay not saved: this run keeps its preferences in memory, so it has no folder to save to");
        return {};
    }
    const Replay run = this->run();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string text = run.text();
    std::string why;
    for (int n = 1; n <= 9; ++n) {
        const std::string name =
            n == 1 ? fmt::format("starlance-{}.replay", stamp) : fmt::format("starlance-{}-{}.replay", stamp, n);
        const std::string path = (std::filesystem::path(saveFolder_) / name).string();
        if (writeReplayFile(path, text, true, why)) {
            world.log(fmt::format("Replay saved to {} ({} frames); play it with --replay {}", path, run.frames, path));
            return path;
        }
        if (why != errnoText(EEXIST)) break;
    }
    world.log().warn(fmt::format("Replay could not be saved in {} ({})", saveFolder_, why));
    return {};
}

}  // namespace engine
