/*
 * Reads a spawn schedule in one pass: the outer loop cuts the text into lines, and `readEntry`
 * splits each into fields and converts them. A line that fails yields a reason instead of an
 * entry, so one bad line never stops the rest. Entries keep the order of the text.
 */
#include "src/game/Spawn.h"

#include <fmt/format.h>

#include "engine/TextKit.h"

namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool readDelay(std::string_view field, float& out) {
    const auto delay = engine::readReal<float>(trimBlanks(field), std::chars_format::fixed);
    if (delay) out = *delay;
    return delay.has_value();
}

// `out` is written even for a number out of range, such as 9; the caller must drop the entry when
// this returns false.
bool readPoint(std::string_view field, std::int32_t& out) {
    const auto point = engine::readWhole<std::int32_t>(trimBlanks(field));
    if (point) out = *point;
    return point && *point >= 0 && *point <= 8;
}

/// Why `line` is not an entry, or "" when `entry` was filled.
const char* readEntry(std::string_view line, Spawn& entry) {
    std::string_view fields[3];
    std::size_t count = 0;
    std::size_t start = 0;
    // Stops at the third field: "2.5,A,3,x" gives "2.5", "A" and "3", while "2.5,A" leaves `count`
    // at 2 and is refused.
    while (count < 3) {
        const std::size_t comma = line.find(',', start);
        fields[count++] = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count < 3) return "expected delay,type,point";
    if (!readDelay(fields[0], entry.delay)) return "unreadable delay";
    if (!readPoint(fields[2], entry.point)) return "spawn point is not a whole number from 0 to 8";
    entry.type = std::string(fields[1]);
    return "";
}

}  // namespace

std::vector<Spawn> readSpawnSchedule(std::string_view text, std::string_view resource,
                                     const std::function<void(std::string_view)>& log) {
    std::vector<Spawn> list;
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        // A blank line comes out empty, so it is counted and reported like any other bad line; a
        // break at the very end of the text starts no further line.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        // "\r\n" is one break; a lone "\r" or "\n" is one too.
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++pos;

        Spawn entry;
        const char* why = readEntry(line, entry);
        // An empty reason, not a null one, means success. Without a `log`, bad lines are dropped
        // silently.
        if (*why == '\0') {
            list.push_back(std::move(entry));
        } else if (log) {
            constexpr std::size_t kShown = 40;
            log(fmt::format("Schedule \"{}\" line {}: {} in \"{}{}\"; line skipped", resource, lineNumber, why,
                            line.substr(0, kShown), line.size() > kShown ? "..." : ""));
        }
    }
    return list;
}
