/*
 * Packs the system clock's UTC date into one integer.
 */
#include "engine/Calendar.h"

#include <ctime>

namespace engine {

std::int32_t todayUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (now == static_cast<std::time_t>(-1) || !gmtime_r(&now, &utc)) return 0;
    // tm_year 127, tm_mon 0 and tm_mday 2 give 20270102.
    return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

}  // namespace engine
