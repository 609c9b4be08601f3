/*
 * Turns the text of an input script into a list of events in time order. `load` reads the file and
 * hands its text to `parse`, which splits each line into words, reads the first as the time and
 * leaves the rest to `readEvent`. The first bad line ends the parse, and no events are returned.
 */
#include "engine/InputScript.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/TextKit.h"

namespace engine {

namespace {

/// The event after a line's time: quit, or a row of the event lines' table. An event that a
/// row queues before it goes to `out` first.
std::string readEvent(std::span<const std::string_view> w, ScriptEvent& e, std::vector<ScriptEvent>& out) {
    // `w` must hold at least one word: `parse` has already refused a line with nothing after its
    // time.
    const std::string_view word = w[0];
    const auto values = w.subspan(1);
    if (word == "quit") {
        e.quit = true;
        return values.empty() ? std::string() : "quit takes no arguments";
    }
    const EventLine* line = findEventLine(kInScripts, word);
    if (!line) return fmt::format("unknown event \"{}\"", word);
    if (const std::string wrong = readEventValues(*line, values, e.event); !wrong.empty()) return wrong;
    // The cancel is copied from `e` before `e` itself is queued, so it has the same time and line
    // and stands just ahead of it.
    if (line->cancelsTouch) {
        ScriptEvent cancel = e;
        cancel.event = {InputEvent::Kind::FingerCancel, 0, {}, ""};
        out.push_back(std::move(cancel));
    }
    return {};
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view source, std::string& error) {
    InputScript script;
    LineReader lines(text, source);
    std::string_view line;
    while (lines.next(line)) {
        // A # cuts the line wherever it stands, even inside a word: "2 quit#end" reads as "2
        // quit".
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) continue;
        auto fail = [&](std::string_view what) {
            error = lines.error(what);
            return std::nullopt;
        };
        const auto t = readReal<double>(w[0]);
        if (!t || *t < 0) return fail("expected a time in seconds, got \"" + std::string(w[0]) + "\"");
        if (w.size() < 2) return fail("expected an event after the time");
        ScriptEvent e;
        e.time = *t;
        e.line = lines.lineNumber();
        if (const std::string wrong = readEvent(std::span(w).subspan(1), e, script.events); !wrong.empty())
            return fail(wrong);
        script.events.push_back(std::move(e));
    }
    // Lines may be written out of time order: 2, 1, 1 becomes 1, 1, 2. The sort must be stable, or
    // a cancel could land after the event it precedes.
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
