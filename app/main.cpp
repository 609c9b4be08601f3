// The starlance binary: the game in a window, or headless for tests, tools and bug reports.

#include <CLI/CLI.hpp>

#include "engine/Runner.h"
#include "engine/SceneRegistry.h"

int main(int argc, char** argv) {
    engine::RunOptions o;
    CLI::App app{"Starlance: a side-scrolling space shooter. Drag anywhere to steer; the ship fires on its own."};
    app.set_version_flag("--version", "starlance 0.1");

    std::uint64_t seed = 0;
    std::int64_t frames = 0;
    double seconds = 0;
    std::string size = "1280x720";
    app.add_flag("--headless", o.headless, "No window, no audio device, a fixed frame time, as fast as possible");
    app.add_option("--dt", o.dt, "Headless frame time in seconds")
        ->check(CLI::Range(0.0001, 0.3334))
        ->default_val(1.0 / 60.0);
    auto* seedOpt = app.add_option("--seed", seed, "Random seed (default: from the clock, printed)");
    app.add_option("--prefs", o.prefsPath, "Preference file (default: the per-user preference folder)");
    app.add_option("--scene", o.scene, "Scene to start in (default: the game's first scene)");
    app.add_option("--assets", o.assetRoot, "Asset folder (default: next to the binary)");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after this many seconds of unscaled time")
                           ->check(CLI::PositiveNumber);
    app.add_option("--input", o.inputFile, "Scripted input timeline (see README)")->check(CLI::ExistingFile);
    app.add_option("--trace", o.traceFile, "Write the trace (JSON Lines) to this file");
    app.add_flag("--trace-objects", o.traceObjects, "Add activation changes to the trace");
    app.add_option("--size", size, "Logical screen size WxH in pixels")->default_val("1280x720");
    app.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
    app.add_option("--screenshot", o.screenshotFile, "Write a PNG of the frame at --screenshot-at seconds");
    app.add_option("--screenshot-at", o.screenshotAt, "Unscaled seconds at which to take the screenshot")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("-v,--verbose", o.verbose, "Log to stderr in headless runs too");
    bool listScenes = false;
    app.add_flag("--list-scenes", listScenes, "List the scenes and exit");

    try {
        app.parse(argc, argv);
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 16384 ||
            h > 16384)
            throw CLI::ValidationError("--size", "expected WxH, for example 1280x720");
        o.width = w;
        o.height = h;
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (listScenes) {
        for (const auto& s : engine::SceneRegistry::all()) std::printf("%s\n", s.name.c_str());
        return 0;
    }
    if (*seedOpt) o.seed = seed;
    if (*framesOpt) o.frames = frames;
    if (*secondsOpt) o.seconds = seconds;
    return engine::Runner(o).run().exitCode;
}
