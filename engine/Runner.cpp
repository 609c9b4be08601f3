#include "engine/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/OutputFile.h"
#include "engine/Replay.h"
#include "engine/TextKit.h"
#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

/// The window build's log file, beside the preference store: 1 MiB, and one older file.
constexpr std::size_t kLogFileBytes = 1u << 20;

/// One line on stderr; whatever came from outside is escaped on the way.
void complain(std::string_view text) { std::fprintf(stderr, "starlance: %s\n", printable(text).c_str()); }

std::string logFileBeside(const std::string& storePath) {
    return (std::filesystem::path(storePath).parent_path() / "starlance.log").string();
}

}  // namespace

/// Everything a run holds between its frames.
struct Runner::Session {
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    std::uint64_t seed = 0;
    std::optional<InputScript> script;
    /// The replay being played, and where in it the run is.
    std::optional<Replay> replay;
    std::size_t nextReplayEvent = 0;
    std::size_t frameTimeIndex = 0;
    /// Frames run, those under an advertisement's card included (the world counts only its own).
    std::uint64_t steps = 0;
    /// Every run records itself, so the window can save it and --record can write it.
    ReplayRecorder* recorder = nullptr;
    /// Before the world: its trace reports here when it closes with the world.
    int traceCloseError = 0;
    std::optional<World> world;
    std::unique_ptr<Platform> platform;
    std::size_t nextEvent = 0;
    bool screenshotTaken = false;
    std::string reason;
    /// Where --record writes, made before the run.
    AtomicFile record;
};

Runner::Runner(RunOptions options) : options_(std::move(options)) {}
Runner::~Runner() = default;

std::string Runner::checkOutputs(const std::string& storePath) const {
    std::vector<NamedPath> kept = {{"--prefs", "the preference file", storePath},
                                   {"--input", "the input script", options_.inputFile},
                                   {"--replay", "the replay played", options_.replayFile}};
    // A window run logs beside the store.
    if (!options_.headless && !storePath.empty()) {
        const std::string log = logFileBeside(storePath);
        kept.push_back({"--prefs", "the game's log file", log});
        kept.push_back({"--prefs", "the game's older log file", log + ".1"});
    }
    return outputsProblem({{"--trace", "the trace", options_.traceFile},
                           {"--screenshot", "the screenshot", options_.screenshotFile},
                           {"--record", "the replay", options_.recordFile}},
                          kept);
}

RunResult Runner::run() {
    if (begin())
        while (step()) {}
    return end();
}

bool Runner::begin() {
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    auto fail = [&](int code, const char* reason) {
        result_ = {code, reason};
        return false;
    };
    if (!options_.replayFile.empty()) {
        std::string error;
        s.replay = Replay::load(options_.replayFile, options_.version, error);
        if (!s.replay) {
            complain(fmt::format("{}; the replay is not played", error));
            return fail(2, "bad-replay");
        }
        // The replay decides everything that changes play.
        options_.headless = true;
        options_.seed = s.replay->seed;
        options_.scene = s.replay->scene;
        options_.autoplay = s.replay->autoplay;
        options_.width = std::max(1, static_cast<int>(std::lround(s.replay->screen.x)));
        options_.height = std::max(1, static_cast<int>(std::lround(s.replay->screen.y)));
    }
    s.seed =
        options_.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    if (!options_.seed) std::printf("seed %llu\n", static_cast<unsigned long long>(s.seed));

    if (!options_.inputFile.empty()) {
        std::string error;
        s.script = InputScript::load(options_.inputFile, error);
        if (!s.script) {
            complain(error);
            return fail(2, "bad-input");
        }
    }

    World::Options wo;
    wo.seed = s.seed;
    // A replay starts from the store it recorded, in memory: it never touches the player's.
    wo.prefsPath = s.replay ? std::string() : options_.prefsPath.empty() ? Prefs::defaultPath() : options_.prefsPath;
    if (std::string why; !s.replay && !Prefs::checkPath(wo.prefsPath, why)) {
        complain(fmt::format("the preference file {} {}; give --prefs the path of a file (made on the first save)",
                             wo.prefsPath, why));
        return fail(2, "bad-prefs");
    }
    if (const std::string why = checkOutputs(wo.prefsPath); !why.empty()) {
        complain(why);
        return fail(2, "bad-output");
    }
    // The replay is written when the run ends; its file is made now, so a folder that cannot
    // take it stops the run before it starts.
    if (std::string why; !options_.recordFile.empty() && !s.record.open(options_.recordFile, 0600, why)) {
        complain(fmt::format("the replay {} cannot be written ({}); give --record the path of a file",
                             options_.recordFile, why));
        return fail(2, "bad-record");
    }
    wo.assetRoot = options_.assetRoot;
    wo.quietLog = !options_.verbose;
    wo.headless = options_.headless;
    wo.autoplay = options_.autoplay;
    wo.windowAds = s.replay && s.replay->windowAds;
    World& world = s.world.emplace(wo);
    world.trace().reportCloseTo(&s.traceCloseError);
    if (s.replay) world.prefs().assign(s.replay->store);
    std::string storeAtStart = world.prefs().text();
    if (std::string missing; !Sprites::indexPresent(world.resources().root(), missing)) {
        complain(missing);
        return fail(1, "no-assets");
    }
    if (std::string why; !options_.traceFile.empty() && !world.trace().open(options_.traceFile, &why)) {
        complain(fmt::format("cannot write the trace to {} ({})", options_.traceFile, why));
        return fail(2, "bad-trace");
    }
    // Lines from the world's construction (a damaged store) open the trace.
    world.log().releaseHeld();
    if (!options_.headless && !wo.prefsPath.empty()) {
        const std::string logFile = logFileBeside(wo.prefsPath);
        if (std::string why; !world.log().openFile(logFile, kLogFileBytes, why))
            world.log().warn(
                fmt::format("Log file {} cannot be written ({}); the log goes to the trace only", logFile, why));
    }
    world.trace().setObjectEvents(options_.traceObjects);
    world.input().setScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});

    s.platform = makePlatform(options_);
    std::string error;
    if (!s.platform->start(world, options_, error)) {
        complain(error);
        return fail(1, "no-platform");
    }
    // After the platform's renderer, so the UI draws over the sprites; present in every scene,
    // so a scripted press always reaches it.
    ensureUi(world);

    SceneRegistry::registerAll(world);
    const std::string scene = options_.scene.empty() ? SceneRegistry::first() : options_.scene;
    if (scene.empty() || !world.hasScene(scene)) {
        std::string names;
        for (const auto& n : world.sceneNames()) names += " " + n;
        complain(fmt::format("unknown scene \"{}\"; scenes:{}", scene, names));
        return fail(2, "bad-scene");
    }
    if (s.replay) world.input().setScreenSize(s.replay->screen);
    Replay header;
    header.version = options_.version;
    header.seed = s.seed;
    header.scene = scene;
    header.autoplay = options_.autoplay;
    header.windowAds = !wo.headless || wo.windowAds;
    header.screen = world.input().screenSize();
    header.store = std::move(storeAtStart);
    std::string saveFolder;
    if (!wo.prefsPath.empty()) {
        saveFolder = std::filesystem::path(wo.prefsPath).parent_path().string();
        if (saveFolder.empty()) saveFolder = ".";
    }
    s.recorder = &world.addModule<ReplayRecorder>(std::move(header), std::move(saveFolder));
    world.loadSceneNow(scene);
    s.screenshotTaken = options_.screenshotFile.empty();
    return true;
}

bool Runner::step() {
    Session& s = *session_;
    World& world = *s.world;
    const std::uint64_t frame = s.steps;
    // Whatever reaches the input from outside the game, from here to the frame, is recorded.
    s.recorder->setFrame(frame);
    world.input().setTap(s.recorder);
    const bool open = s.platform->pumpEvents(world);
    if (!open || s.platform->suspended()) world.input().setTap(nullptr);
    if (!open) {
        s.reason = "closed";
        return false;
    }
    if (s.platform->suspended()) return true;
    // Script events whose time has come reach the input before the frame runs.
    const double now = world.time().unscaledTime();
    while (s.script && s.nextEvent < s.script->events.size() && s.script->events[s.nextEvent].time <= now + 1e-9) {
        const ScriptEvent& e = s.script->events[s.nextEvent++];
        if (!e.quit) {
            world.input().apply(e.event.input());
            continue;
        }
        world.quit();
        s.recorder->quit();
    }
    // A replay's events come at the frames they came to before.
    if (s.replay) {
        const std::vector<ReplayEvent>& events = s.replay->events;
        for (; s.nextReplayEvent < events.size() && events[s.nextReplayEvent].frame <= frame; ++s.nextReplayEvent) {
            const ReplayEvent& e = events[s.nextReplayEvent];
            if (e.quit) world.quit();
            else world.input().apply(e.input());
        }
    }
    world.input().setTap(nullptr);
    if (world.quitRequested()) {
        s.reason = "quit";
        return false;
    }
    if (s.replay && frame >= s.replay->frames) {
        s.reason = "replay";
        return false;
    }
    float dt = s.platform->nextFrameTime(world);
    if (s.replay) {
        const auto& times = s.replay->frameTimes;
        while (s.frameTimeIndex + 1 < times.size() && times[s.frameTimeIndex + 1].from <= frame) ++s.frameTimeIndex;
        dt = times[s.frameTimeIndex].dt;
    }
    s.recorder->frameTime(frame, dt);
    world.frame(dt);
    ++s.steps;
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
    if (world.trace().failed()) {
        s.reason = "trace-failed";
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
    std::string recordError;
    if (s.record.isOpen()) {
        s.record.write(s.recorder->run().text());
        if (std::string why; !s.record.commit(why))
            recordError =
                fmt::format("the replay {} could not be written ({}); the file is as it was", options_.recordFile, why);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.wallStart).count();
    std::printf("frames=%llu game_time=%.3f real_time=%.3f seed=%llu exit=%s\n",
                static_cast<unsigned long long>(world.time().frameCount()), world.time().time(), wall,
                static_cast<unsigned long long>(s.seed), s.reason.c_str());
    std::fflush(stdout);
    result_ = {0, s.reason};
    const std::string failed = s.platform->failure();
    // The scene's last events (its unload) still reach the trace as the world goes.
    s.platform.reset();
    s.world.reset();
    if (s.traceCloseError != 0) {
        complain(fmt::format("the trace {} could not be written ({}); the file is as it was", options_.traceFile,
                             errnoText(s.traceCloseError)));
        result_ = {1, s.reason};
    } else if (!failed.empty()) {
        complain(failed);
        result_ = {1, s.reason};
    }
    if (!recordError.empty()) {
        complain(recordError);
        result_ = {1, s.reason};
    }
    session_.reset();
    return result_;
}

}  // namespace engine
