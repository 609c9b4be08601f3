#include "engine/InputScript.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/CharConv.h"
#include "engine/KeyNames.h"
#include "engine/TextFile.h"

namespace engine {

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<double> number(std::string_view w) {
    double v = 0;
    const auto [p, ec] = engine::fromChars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view source, std::string& error) {
    InputScript script;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) continue;
        auto fail = [&](std::string_view what) {
            error = fmt::format("{}:{}: {}", source, lineNo, what);
            return std::nullopt;
        };
        const auto t = number(w[0]);
        if (!t || *t < 0) return fail("expected a time in seconds, got \"" + std::string(w[0]) + "\"");
        if (w.size() < 2) return fail("expected an event after the time");
        ScriptEvent e;
        e.time = *t;
        e.line = lineNo;
        const std::string_view cmd = w[1];
        auto args = [&](std::size_t n) { return w.size() == n + 2; };
        if (cmd == "touch-down" || cmd == "touch-move") {
            if (!args(2)) return fail(std::string(cmd) + " takes X Y");
            const auto x = number(w[2]), y = number(w[3]);
            // Positions are floats in the game: a double beyond their range would become infinite.
            if (!x || !y || !std::isfinite(static_cast<float>(*x)) || !std::isfinite(static_cast<float>(*y)))
                return fail("X and Y must be numbers of pixels");
            e.kind = cmd == "touch-down" ? ScriptEvent::Kind::TouchDown : ScriptEvent::Kind::TouchMove;
            e.position = {static_cast<float>(*x), static_cast<float>(*y)};
        } else if (cmd == "touch-up" || cmd == "back" || cmd == "background" || cmd == "foreground" || cmd == "quit") {
            if (!args(0)) return fail(std::string(cmd) + " takes no arguments");
            e.kind = cmd == "touch-up"     ? ScriptEvent::Kind::TouchUp
                     : cmd == "back"       ? ScriptEvent::Kind::Back
                     : cmd == "background" ? ScriptEvent::Kind::Background
                     : cmd == "foreground" ? ScriptEvent::Kind::Foreground
                                           : ScriptEvent::Kind::Quit;
        } else if (cmd == "press") {
            if (!args(1)) return fail("press takes one operation name");
            e.kind = ScriptEvent::Kind::Press;
            e.arg = w[2];
        } else if (cmd == "ad") {
            if (!args(1) || (w[2] != "earn" && w[2] != "close" && w[2] != "fail"))
                return fail("ad takes earn, close or fail");
            e.kind = ScriptEvent::Kind::Ad;
            e.arg = w[2];
        } else if (cmd == "key-down" || cmd == "key-up") {
            // SDL's key names may hold spaces ("Left Shift"): the rest of the line is the name.
            if (w.size() < 3) return fail(std::string(cmd) + " takes a key's name");
            std::string asked(w[2]);
            for (std::size_t i = 3; i < w.size(); ++i) asked += " " + std::string(w[i]);
            e.arg = keyName(asked);
            if (e.arg.empty()) return fail("unknown key \"" + asked + "\" (SDL's key names: Up, Space, Return, A)");
            e.kind = cmd == "key-down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
        } else if (cmd == "pad-button") {
            if (!args(2) || (w[3] != "down" && w[3] != "up")) return fail("pad-button takes a button and down or up");
            e.arg = padButtonName(w[2]);
            if (e.arg.empty())
                return fail("unknown pad button \"" + std::string(w[2]) + "\" (SDL's names: a, b, start, dpup)");
            e.kind = ScriptEvent::Kind::PadButton;
            e.down = w[3] == "down";
        } else if (cmd == "pad-axis") {
            if (!args(2) || !isPadAxis(w[2])) return fail("pad-axis takes leftx or lefty and a value from -1 to 1");
            const auto v = number(w[3]);
            if (!v || *v < -1.0 || *v > 1.0) return fail("a pad axis' value is a number from -1 to 1");
            e.kind = ScriptEvent::Kind::PadAxis;
            e.arg = w[2];
            e.value = static_cast<float>(*v);
        } else {
            return fail("unknown event \"" + std::string(cmd) + "\"");
        }
        script.events.push_back(std::move(e));
    }
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    const auto text = readFileWhole(path, kMaxBytes, "an input script is a text file", "an input script", error);
    if (!text) return std::nullopt;
    return parse(*text, path, error);
}

}  // namespace engine
