#include "engine/Runner.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

/// Everything a run holds between its frames.
struct Runner::Session {
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    std::uint64_t seed = 0;
    std::optional<InputScript> script;
    std::optional<World> world;
    std::unique_ptr<Platform> platform;
    std::size_t nextEvent = 0;
    bool screenshotTaken = false;
    std::string reason;
};

Runner::Runner(RunOptions options) : options_(std::move(options)) {}
Runner::~Runner() = default;

RunResult Runner::run() {
    if (begin())
        while (step()) {
        }
    return end();
}

bool Runner::begin() {
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    s.seed =
        options_.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    if (!options_.seed) std::printf("seed %llu\n", static_cast<unsigned long long>(s.seed));
    auto fail = [&](int code, const char* reason) {
        result_ = {code, reason};
        return false;
    };

    if (!options_.inputFile.empty()) {
        std::string error;
        s.script = InputScript::load(options_.inputFile, error);
        if (!s.script) {
            std::fprintf(stderr, "starlance: %s\n", error.c_str());
            return fail(2, "bad-input");
        }
    }

    World::Options wo;
    wo.seed = s.seed;
    wo.prefsPath = options_.prefsPath.empty() ? Prefs::defaultPath() : options_.prefsPath;
    wo.assetRoot = options_.assetRoot;
    wo.quietLog = options_.headless && !options_.verbose;
    wo.headless = options_.headless;
    World& world = s.world.emplace(wo);
    if (!options_.traceFile.empty() && !world.trace().open(options_.traceFile)) {
        std::fprintf(stderr, "starlance: cannot write the trace to %s\n", options_.traceFile.c_str());
        return fail(2, "bad-trace");
    }
    world.trace().setObjectEvents(options_.traceObjects);
    world.input().setScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});

    s.platform = makePlatform(options_);
    std::string error;
    if (!s.platform->start(world, options_, error)) {
        std::fprintf(stderr, "starlance: %s\n", error.c_str());
        return fail(1, "no-platform");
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
        return fail(2, "bad-scene");
    }
    world.loadSceneNow(scene);
    s.screenshotTaken = options_.screenshotFile.empty();
    return true;
}

bool Runner::step() {
    Session& s = *session_;
    World& world = *s.world;
    if (!s.platform->pumpEvents(world)) {
        s.reason = "closed";
        return false;
    }
    if (s.platform->suspended()) return true;
    // Script events whose time has come reach the input before the frame runs.
    const double now = world.time().unscaledTime();
    while (s.script && s.nextEvent < s.script->events.size() && s.script->events[s.nextEvent].time <= now + 1e-9) {
        const ScriptEvent& e = s.script->events[s.nextEvent++];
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
        s.reason = "quit";
        return false;
    }
    const float dt = s.platform->nextFrameTime(world);
    world.frame(dt);
    const bool shoot = !s.screenshotTaken && world.time().unscaledTime() + 1e-9 >= options_.screenshotAt;
    s.platform->endFrame(world, options_.screenshotFile, shoot);
    if (shoot) s.screenshotTaken = true;

    if (world.quitRequested()) {
        s.reason = "quit";
        return false;
    }
    if (options_.frames && static_cast<std::int64_t>(world.time().frameCount()) >= *options_.frames) {
        s.reason = "frames";
        return false;
    }
    if (options_.seconds && world.time().unscaledTime() + 1e-9 >= *options_.seconds) {
        s.reason = "seconds";
        return false;
    }
    return true;
}

std::uint64_t Runner::frameCount() const {
    return session_ && session_->world ? session_->world->time().frameCount() : 0;
}

RunResult Runner::end() {
    // A run that could not start has its result already, and ends without a summary.
    if (!session_ || !result_.reason.empty()) {
        session_.reset();
        return result_;
    }
    Session& s = *session_;
    World& world = *s.world;
    world.prefs().flush();  // quitting keeps the player's progress
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.wallStart).count();
    std::printf("frames=%llu game_time=%.3f real_time=%.3f seed=%llu exit=%s\n",
                static_cast<unsigned long long>(world.time().frameCount()), world.time().time(), wall,
                static_cast<unsigned long long>(s.seed), s.reason.c_str());
    std::fflush(stdout);
    result_ = {0, s.reason};
    if (const std::string failed = s.platform->failure(); !failed.empty()) {
        std::fprintf(stderr, "starlance: %s\n", failed.c_str());
        result_ = {1, s.reason};
    }
    session_.reset();
    return result_;
}

}  // namespace engine
