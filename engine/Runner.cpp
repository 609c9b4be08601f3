#include "engine/Runner.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Runner::Runner(RunOptions options) : options_(std::move(options)) {}
Runner::~Runner() = default;

RunResult Runner::run() {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::uint64_t seed =
        options_.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    if (!options_.seed) std::printf("seed %llu\n", static_cast<unsigned long long>(seed));

    std::optional<InputScript> script;
    if (!options_.inputFile.empty()) {
        std::string error;
        script = InputScript::load(options_.inputFile, error);
        if (!script) {
            std::fprintf(stderr, "starlance: %s\n", error.c_str());
            return {2, "bad-input"};
        }
    }

    World::Options wo;
    wo.seed = seed;
    wo.prefsPath = options_.prefsPath.empty() ? Prefs::defaultPath() : options_.prefsPath;
    wo.assetRoot = options_.assetRoot;
    wo.quietLog = options_.headless && !options_.verbose;
    wo.headless = options_.headless;
    World world(wo);
    if (!options_.traceFile.empty() && !world.trace().open(options_.traceFile)) {
        std::fprintf(stderr, "starlance: cannot write the trace to %s\n", options_.traceFile.c_str());
        return {2, "bad-trace"};
    }
    world.trace().setObjectEvents(options_.traceObjects);
    world.input().setScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});

    std::unique_ptr<Platform> platform = makePlatform(options_);
    std::string error;
    if (!platform->start(world, options_, error)) {
        std::fprintf(stderr, "starlance: %s\n", error.c_str());
        return {1, "no-platform"};
    }
    // After the platform's renderer, so the UI draws over the sprites; present in every scene,
    // so a scripted press always reaches it.
    ensureUi(world);

    SceneRegistry::registerAll(world);
    const std::string scene = options_.scene.empty() ? SceneRegistry::first() : options_.scene;
    if (scene.empty() || !world.hasScene(scene)) {
        std::fprintf(stderr, "starlance: unknown scene \"%s\"; scenes:", scene.c_str());
        for (const auto& n : world.sceneNames()) std::fprintf(stderr, " %s", n.c_str());
        std::fprintf(stderr, "\n");
        return {2, "bad-scene"};
    }
    world.loadSceneNow(scene);

    std::size_t nextEvent = 0;
    bool screenshotTaken = options_.screenshotFile.empty();
    std::string reason;
    for (;;) {
        if (!platform->pumpEvents(world)) {
            reason = "closed";
            break;
        }
        // Script events whose time has come reach the input before the frame runs.
        const double now = world.time().unscaledTime();
        while (script && nextEvent < script->events.size() && script->events[nextEvent].time <= now + 1e-9) {
            const ScriptEvent& e = script->events[nextEvent++];
            Input& in = world.input();
            switch (e.kind) {
            case ScriptEvent::Kind::TouchDown: in.fingerDown(0, e.position); break;
            case ScriptEvent::Kind::TouchMove: in.fingerMove(0, e.position); break;
            case ScriptEvent::Kind::TouchUp: in.fingerUp(0); break;
            case ScriptEvent::Kind::Back: in.pressButton("Cancel"); break;
            case ScriptEvent::Kind::Press: in.pressOperation(e.arg); break;
            case ScriptEvent::Kind::Ad: in.queueAdOutcome(e.arg); break;
            case ScriptEvent::Kind::Quit: world.quit(); break;
            }
        }
        if (world.quitRequested()) {
            reason = "quit";
            break;
        }
        const float dt = platform->nextFrameTime(world);
        world.frame(dt);
        const bool shoot = !screenshotTaken && world.time().unscaledTime() + 1e-9 >= options_.screenshotAt;
        platform->endFrame(world, options_.screenshotFile, shoot);
        if (shoot) screenshotTaken = true;

        if (world.quitRequested()) {
            reason = "quit";
            break;
        }
        if (options_.frames && static_cast<std::int64_t>(world.time().frameCount()) >= *options_.frames) {
            reason = "frames";
            break;
        }
        if (options_.seconds && world.time().unscaledTime() + 1e-9 >= *options_.seconds) {
            reason = "seconds";
            break;
        }
    }
    world.prefs().flush();  // quitting keeps the player's progress
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("frames=%llu game_time=%.3f real_time=%.3f seed=%llu exit=%s\n",
                static_cast<unsigned long long>(world.time().frameCount()), world.time().time(), wall,
                static_cast<unsigned long long>(seed), reason.c_str());
    std::fflush(stdout);
    if (const std::string failed = platform->failure(); !failed.empty()) {
        std::fprintf(stderr, "starlance: %s\n", failed.c_str());
        return {1, reason};
    }
    return {0, reason};
}

}  // namespace engine
