// The preference store's reader on any bytes: no crash, and whatever it keeps is written in a
// form that reads back as a sound store with the same entries (parse, write, parse).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const engine::Prefs first = engine::Prefs::fromText(text, problem);
    const std::string written = first.text();

    std::string again;
    const engine::Prefs second = engine::Prefs::fromText(written, again);
    if (!again.empty()) {
        std::fprintf(stderr, "a written store reads as damaged: %s\n", again.c_str());
        std::abort();
    }
    if (second.size() != first.size() || second.text() != written) {
        std::fprintf(stderr, "a written store reads back as another store\n");
        std::abort();
    }
    return 0;
}
