#pragma once
// Reading back a run's trace (one JSON object a line, written by engine::Trace): whole lines,
// the lines of one event, single fields, and the text two runs can be compared by.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tracetest {

/// The value of `"key":` in a trace line: a string with its escapes undone, or a bare value
/// (number, true, false) as written; "" when the line has no such field.
inline std::string field(std::string_view line, std::string_view key) {
    // Appended piece by piece: GCC 12's optimiser warns (falsely) about "..." + std::string.
    std::string k = "\"";
    k.append(key).append("\":");
    const std::size_t at = line.find(k);
    if (at == std::string_view::npos) return {};
    std::size_t p = at + k.size();
    if (p >= line.size()) return {};
    if (line[p] != '"') return std::string(line.substr(p, line.find_first_of(",}", p) - p));
    std::string out;
    for (++p; p < line.size() && line[p] != '"'; ++p) {
        if (line[p] != '\\' || p + 1 >= line.size()) {
            out.push_back(line[p]);
            continue;
        }
        const char c = line[++p];
        out.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
    }
    return out;
}

/// The line from its event name on (`"ev":...}`), without the frame and clock stamps that
/// differ between runs and between frame rates.
inline std::string event(std::string_view line) {
    const std::size_t at = line.find("\"ev\"");
    return at == std::string_view::npos ? std::string() : std::string(line.substr(at));
}

/// Whether the line is an event of kind `ev`.
inline bool is(std::string_view line, std::string_view ev) {
    return line.find("\"ev\":\"" + std::string(ev) + "\"") != std::string_view::npos;
}

/// The line without its wall-clock stamp ("rt"), the one field a replay cannot repeat.
inline std::string withoutWallClock(std::string_view line) {
    std::string out(line);
    const std::size_t at = out.find(",\"rt\":");
    if (at == std::string::npos) return out;
    const std::size_t end = out.find_first_of(",}", at + 6);
    out.erase(at, (end == std::string::npos ? out.size() : end) - at);
    return out;
}

/// Every line of the trace file at `path` (none when it cannot be read).
inline std::vector<std::string> lines(const std::filesystem::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(std::move(line));
    return out;
}

/// The lines of event kind `ev` that also contain `detail`.
inline std::vector<std::string> events(const std::filesystem::path& path, std::string_view ev,
                                       std::string_view detail = {}) {
    std::vector<std::string> out;
    for (std::string& line : lines(path))
        if (is(line, ev) && line.find(detail) != std::string::npos) out.push_back(std::move(line));
    return out;
}

/// The whole trace without its wall-clock stamps: equal for two runs with the same seed
/// and input.
inline std::string replayText(const std::filesystem::path& path) {
    std::string out;
    for (const std::string& line : lines(path)) out += withoutWallClock(line) + "\n";
    return out;
}

}  // namespace tracetest
