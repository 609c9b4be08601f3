// The starlance binary: the game in a window, or headless for tests, tools and bug reports.

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/EventLines.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Runner.h"
#include "engine/SceneRegistry.h"
#include "engine/TextKit.h"
#include "scenes/Scenes.h"
#include "src/shared/GlobalData.h"

namespace {

// Every value is taken as text and read here, strictly: the whole text must be the number,
// nothing wraps, and no real that is not finite gets through. A number option added later
// goes through these readers too.

[[noreturn]] void reject(const std::string& option, std::string_view expected, std::string_view got) {
    // ValidationError derives from CLI::ParseError, so the catch in main prints it and returns 2.
    // Call the readers only from inside that try block, or the exception leaves main.
    throw CLI::ValidationError(option, fmt::format("expected {}, got \"{}\"", expected, engine::printable(got)));
}

/// A real from `min` to `max` (both included); `allowFraction` also takes "1/60".
double readReal(const std::string& option, const std::string& text, double min, double max, std::string_view expected,
                bool allowFraction = false) {
    std::optional<double> value;
    const std::size_t slash = text.find('/');
    if (allowFraction && slash != std::string::npos) {
        const auto top = engine::readReal<double>(std::string_view(text).substr(0, slash));
        const auto bottom = engine::readReal<double>(std::string_view(text).substr(slash + 1));
        if (top && bottom && *bottom != 0.0 && std::isfinite(*top / *bottom)) value = *top / *bottom;
    } else {
        value = engine::readReal<double>(text);
    }
    if (!value || *value < min || *value > max) reject(option, expected, text);
    return *value;
}

template <typename Number>
Number readWhole(const std::string& option, const std::string& text, Number min, std::string_view expected) {
    const std::optional<Number> value = engine::readWhole<Number>(text);
    if (!value || *value < min) reject(option, expected, text);
    return *value;
}

/// The smallest screen the command line gives a run; the largest is the engine's, which
/// replays obey too.
constexpr int kMinSide = 64;
constexpr int kMaxSide = engine::kMaxScreenSide;
constexpr std::int64_t kMaxPixels = engine::kMaxScreenPixels;

void readSize(const std::string& text, int& width, int& height) {
    const std::string expected =
        fmt::format("WxH with sides from {} to {} and at most {}x{} pixels in all, for example 1280x720", kMinSide,
                    kMaxSide, 7680, 4320);
    const std::size_t x = text.find('x');
    if (x == std::string::npos) reject("--size", expected, text);
    const auto w = engine::readWhole<int>(std::string_view(text).substr(0, x));
    const auto h = engine::readWhole<int>(std::string_view(text).substr(x + 1));
    if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide ||
        std::int64_t{*w} * *h > kMaxPixels)
        reject("--size", expected, text);
    width = *w;
    height = *h;
}

/// A new player's store standing at stage index `stage`, written to `path` by the game's own
/// store code: the first run's settings, then the progress a new game saves at its first
/// stage, moved on to `stage`. For tools (the soak, the bench) that start games further on.
int writeStoreAt(std::int32_t stage, const std::string& path) {
    if (std::string why; !engine::Prefs::checkPath(path, why)) {
        std::fprintf(stderr, "starlance: --write-store: %s %s; give it the path of a file\n",
                     engine::printable(path).c_str(), why.c_str());
        return 2;
    }
    engine::Prefs store(path);
    store.deleteAll();
    GlobalData::StoreFirstSettings(store);
    GlobalData::StoreFirstStage(store, 3);
    store.setInt("Stage", stage);
    return store.flush() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // A decoded image or a texture's pixels come and go in large blocks: handed back to the
    // system when freed, they leave no hole in the heap that the window would keep holding.
    // glibc would otherwise raise its threshold to the largest block freed so far.
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
    scenes::registerScenes();
    engine::RunOptions o;
    CLI::App app{"Starlance: a side-scrolling space shooter. Drag anywhere to steer; the ship fires on its own."};
    o.version = STARLANCE_VERSION;
    app.set_version_flag("--version", "starlance " + o.version);
    // One line, as every other refusal of the binary (CLI11 would add a second about --help).
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return fmt::format("starlance: {}\n", engine::printable(e.what()));
    });

    std::string dt, seed, frames, seconds, size = "1280x720", screenshotAt;
    app.add_flag("--headless", o.headless, "No window, no audio device, a fixed frame time, as fast as possible");
    auto* dtOpt =
        app.add_option("--dt", dt, "Headless frame time in seconds, or a fraction such as 1/60 (default: 1/60)");
    auto* seedOpt = app.add_option("--seed", seed, "Random seed, 0 to 2^64-1 (default: from the clock, printed)");
    auto* prefsOpt =
        app.add_option("--prefs", o.prefsPath, "Preference file (default: the per-user preference folder)");
    auto* sceneOpt = app.add_option("--scene", o.scene, "Scene to start in (default: the game's first scene)");
    auto* assetsOpt = app.add_option("--assets", o.assetRoot, "Asset folder (default: next to the binary)");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after this many frames");
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after this many seconds of unscaled time");
    auto* inputOpt = app.add_option("--input", o.inputFile, "Scripted input timeline, a text file (see README)");
    auto* traceOpt = app.add_option("--trace", o.traceFile, "Write the trace (JSON Lines) to this file");
    app.add_flag("--trace-objects", o.traceObjects, "Add activation changes to the trace");
    auto* sizeOpt = app.add_option("--size", size, "Logical screen size WxH in pixels (default: 1280x720)");
    app.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
    auto* shotOpt =
        app.add_option("--screenshot", o.screenshotFile, "Write a PNG of the frame at --screenshot-at seconds");
    auto* shotAtOpt = app.add_option("--screenshot-at", screenshotAt,
                                     "Unscaled seconds at which to take the screenshot (default: 0)");
    auto* autoplayOpt = app.add_flag(
        "--autoplay", o.autoplay, "The game plays itself: a pilot steers, collects, bombs and taps through the panels");
    auto* recordOpt = app.add_option("--record", o.recordFile, "Write the run as a replay to this file when it ends");
    auto* replayOpt = app.add_option("--replay", o.replayFile,
                                     "Play a replay: its seed, scene, size, store and frame times are used; headless "
                                     "as fast as it goes, else watched in a window");
    app.add_flag("-v,--verbose", o.verbose, "Show every log line on the terminal, not just warnings");
    bool listScenes = false;
    app.add_flag("--list-scenes", listScenes, "List the scenes and exit");
    std::vector<std::string> writeStore;
    auto* writeStoreOpt =
        app.add_option("--write-store", writeStore,
                       "Write a new player's preference store at stage index STAGE (0 is STAGE 1) to FILE, and exit")
            ->expected(2)
            ->type_name("STAGE FILE");
    std::int32_t storeStage = 0;

    try {
        app.parse(argc, argv);
        // An empty value never stands for the default: say so instead of guessing.
        for (CLI::Option* text : {prefsOpt, sceneOpt, assetsOpt, inputOpt, traceOpt, shotOpt, recordOpt, replayOpt})
            if (*text && text->as<std::string>().empty())
                throw CLI::ValidationError(text->get_name(), "expected a value, got an empty one");
        // A replay brings what changes play; an option that would change it again is a mistake.
        if (*replayOpt)
            for (CLI::Option* set : {dtOpt, seedOpt, prefsOpt, sceneOpt, inputOpt, sizeOpt, autoplayOpt})
                if (*set)
                    throw CLI::ValidationError(set->get_name(),
                                               "cannot go with --replay, which brings its own (it plays as recorded)");
        if (*dtOpt)
            o.dt = static_cast<float>(
                readReal("--dt", dt, 0.0001, 1.0 / 3.0, "seconds from 0.0001 to 1/3, for example 0.02 or 1/60", true));
        if (*seedOpt)
            o.seed = readWhole<std::uint64_t>("--seed", seed, 0, "a whole number from 0 to 18446744073709551615");
        if (*framesOpt)
            o.frames = readWhole<std::int64_t>("--frames", frames, 1, "a whole number from 1 to 9223372036854775807");
        if (*secondsOpt)
            o.seconds = readReal("--seconds", seconds, std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::max(), "a number of seconds above 0");
        if (*shotAtOpt)
            o.screenshotAt = readReal("--screenshot-at", screenshotAt, 0.0, std::numeric_limits<double>::max(),
                                      "a number of seconds from 0 on");
        readSize(size, o.width, o.height);
        if (*writeStoreOpt) {
            storeStage = readWhole<std::int32_t>("--write-store", writeStore[0], 0,
                                                 "a stage index from 0 to 2147483647 (0 is STAGE 1)");
            if (writeStore[1].empty()) throw CLI::ValidationError("--write-store", "expected a file, got an empty one");
        }
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (*writeStoreOpt) return writeStoreAt(storeStage, writeStore[1]);
    if (listScenes) {
        for (const auto& s : engine::SceneRegistry::all()) std::printf("%s\n", s.name.c_str());
        return 0;
    }
    return engine::Runner(o).run().exitCode;
}
