// The input script's parser on any bytes: no crash; a script it accepts is in time order with
// finite times and positions, and one it refuses says where.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = engine::InputScript::parse(text, "fuzz", error);
    if (!script) {
        if (!error.starts_with("fuzz:")) {
            std::fprintf(stderr, "a refused script does not say where\n");
            std::abort();
        }
        return 0;
    }
    double previous = 0.0;
    for (const engine::ScriptEvent& e : script->events) {
        if (!std::isfinite(e.time) || e.time < previous || !std::isfinite(e.event.position.x) ||
            !std::isfinite(e.event.position.y)) {
            std::fprintf(stderr, "accepted an event out of order or off the numbers (line %d)\n", e.line);
            std::abort();
        }
        previous = e.time;
    }
    return 0;
}
