// The spawn schedule's reader on any bytes: no crash, and every entry it keeps is one the
// spawner can use (a finite delay, a spawn point from 0 to 8).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "src/game/Spawn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t logged = 0;
    const std::vector<Spawn> list = readSpawnSchedule(text, "fuzz", [&](std::string_view) { ++logged; });
    for (const Spawn& s : list) {
        if (!std::isfinite(s.delay) || s.point < 0 || s.point > 8) {
            std::fprintf(stderr, "kept an unusable entry: delay %g, point %d\n", s.delay, s.point);
            std::abort();
        }
    }
    if (list.size() + logged > size + 1) std::abort();  // at most one outcome per line
    return 0;
}
