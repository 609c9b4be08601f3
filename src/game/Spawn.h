#pragma once
/// One entry of a stage's spawn schedule, and the reader of the schedule text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Wait `delay` seconds after the previous wave, then spawn `type` at spawn point `point`.
struct Spawn {
    float delay = 0.0f;
    std::string type;
    std::int32_t point = 0;
};

/// Reads a schedule text: one entry per line ("delay,type,point", lines broken at LF, CR or
/// both; fields after the third ignored; the type kept exactly as written). A line with fewer
/// than three fields, an unreadable delay or a point outside 0..8 is reported through `log`
/// with the resource name and the line number, and skipped.
std::vector<Spawn> readSpawnSchedule(std::string_view text, std::string_view resource,
                                     const std::function<void(std::string_view)>& log);
