#pragma once
/// The calendar date, for what a game stamps with a day (a table of best runs).

#include <cstdint>

namespace engine {

/// Today's date in UTC as the number YYYYMMDD (20270102 for 2 January 2027); 0 when the
/// system's clock cannot say.
/// @warning It is the wall clock's: two runs of the same seed on different days differ in it.
std::int32_t todayUtc();

}  // namespace engine
