// The replay reader on any bytes: no crash, every frame count and screen it lets through within
// the limits a run may be given, and whatever it reads writes back as a replay that reads the
// same. The input's last line is replaced by a check recomputed over the rest, so that the
// fuzzer reaches past the check into the header, the store and the events.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/EventLines.h"
#include "engine/Replay.h"

namespace {

constexpr std::string_view kVersion = "fuzz";

std::uint64_t checkOf(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Half the inputs keep their own last line, so a wrong check is read too.
    if (size > 0 && (data[0] & 1) == 0) {
        const std::size_t cut = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
        text.resize(cut == std::string::npos ? 0 : cut + 1);
        text += fmt::format("check {:016x}\n", checkOf(text));
    }
    std::string error;
    const auto replay = engine::Replay::parse(text, "fuzz", kVersion, error);
    if (!replay) {
        if (error.empty()) fail("a refused replay says nothing");
        return 0;
    }
    if (replay->frames > engine::Replay::kMaxFrames) fail("a replay longer than the cap was read");
    if (!engine::screenFits(replay->screen.x, replay->screen.y)) fail("a replay's screen over the cap was read");
    for (const engine::ReplayEvent& e : replay->events)
        if (e.frame > replay->frames) fail("an event after the replay's last frame was read");
    const std::string written = replay->text();
    const auto again = engine::Replay::parse(written, "fuzz", kVersion, error);
    if (!again) {
        std::fprintf(stderr, "a written replay is refused: %s\n", error.c_str());
        std::abort();
    }
    if (again->text() != written) fail("a written replay reads back as another replay");
    return 0;
}
