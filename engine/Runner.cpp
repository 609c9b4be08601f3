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

/// Where the window saves its replays: the store's folder; "" for a store in memory.
std::string replayFolder(const std::string& storePath) {
    if (storePath.empty()) return {};
    const std::string folder = std::filesystem::path(storePath).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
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
    /// A replay watched in a window: real seconds (times the speed) not yet played.
    bool watching = false;
    double owed = 0.0;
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
    if (!loadReplay()) return false;
    chooseSeed();
    if (!loadScript()) return false;
    // A replay starts from the store it recorded, in memory: it never touches the player's.
    const std::string storePath = session_->replay             ? std::string()
                                  : options_.prefsPath.empty() ? Prefs::defaultPath()
                                                               : options_.prefsPath;
    std::string storeAtStart;
    return checkFiles(storePath) && makeWorld(storePath, storeAtStart) && startPlatform() &&
           startScene(storePath, std::move(storeAtStart)) && startDrawing();
}

bool Runner::refuse(int code, const char* reason, std::string_view message) {
    complain(message);
    result_ = {code, reason};
    return false;
}

bool Runner::loadReplay() {
    if (options_.replayFile.empty()) return true;
    Session& s = *session_;
    std::string error;
    s.replay = Replay::load(options_.replayFile, options_.version, error);
    if (!s.replay) return refuse(2, "bad-replay", fmt::format("{}; the replay is not played", error));
    // The replay decides everything that changes play; without --headless it is watched.
    s.watching = !options_.headless;
    options_.seed = s.replay->seed;
    options_.scene = s.replay->scene;
    options_.autoplay = s.replay->autoplay;
    options_.width = std::max(1, static_cast<int>(std::lround(s.replay->screen.x)));
    options_.height = std::max(1, static_cast<int>(std::lround(s.replay->screen.y)));
    return true;
}

void Runner::chooseSeed() {
    Session& s = *session_;
    s.seed =
        options_.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    if (!options_.seed) std::printf("seed %llu\n", static_cast<unsigned long long>(s.seed));
}

bool Runner::loadScript() {
    if (options_.inputFile.empty()) return true;
    std::string error;
    session_->script = InputScript::load(options_.inputFile, error);
    return session_->script ? true : refuse(2, "bad-input", error);
}

bool Runner::checkFiles(const std::string& storePath) {
    if (std::string why; !session_->replay && !Prefs::checkPath(storePath, why))
        return refuse(2, "bad-prefs",
                      fmt::format("the preference file {} {}; give --prefs the path of a file (made on the first save)",
                                  storePath, why));
    if (const std::string why = checkOutputs(storePath); !why.empty()) return refuse(2, "bad-output", why);
    // The replay is written when the run ends; its file is made now, so a folder that cannot
    // take it stops the run before it starts.
    if (std::string why; !options_.recordFile.empty() && !session_->record.open(options_.recordFile, 0600, why))
        return refuse(2, "bad-record",
                      fmt::format("the replay {} cannot be written ({}); give --record the path of a file",
                                  options_.recordFile, why));
    return true;
}

bool Runner::makeWorld(const std::string& storePath, std::string& storeAtStart) {
    Session& s = *session_;
    World::Options wo;
    wo.seed = s.seed;
    wo.prefsPath = storePath;
    wo.assetRoot = options_.assetRoot;
    wo.quietLog = !options_.verbose;
    wo.headless = options_.headless;
    wo.autoplay = options_.autoplay;
    // Advertisements run by the frames as in a window, or as the script says: as recorded.
    wo.windowAds = s.replay ? s.replay->windowAds : !options_.headless;
    // The settings pages as the recorded run had them, so its taps land where they did.
    wo.replayChooser = s.replay ? s.replay->chooser : options_.replayChooser;
    wo.playsReplay = s.replay.has_value();
    World& world = s.world.emplace(wo);
    world.trace().reportCloseTo(&s.traceCloseError);
    if (s.replay) world.prefs().assign(s.replay->store);
    storeAtStart = world.prefs().text();
    if (std::string missing; !Sprites::indexPresent(world.resources().root(), missing))
        return refuse(1, "no-assets", missing);
    if (std::string why; !options_.traceFile.empty() && !world.trace().open(options_.traceFile, &why))
        return refuse(2, "bad-trace", fmt::format("cannot write the trace to {} ({})", options_.traceFile, why));
    // Lines from the world's construction (a damaged store) open the trace.
    world.log().releaseHeld();
    if (!options_.headless && !storePath.empty()) {
        const std::string logFile = logFileBeside(storePath);
        if (std::string why; !world.log().openFile(logFile, kLogFileBytes, why))
            world.log().warn(
                fmt::format("Log file {} cannot be written ({}); the log goes to the trace only", logFile, why));
    }
    world.trace().setObjectEvents(options_.traceObjects);
    world.input().setScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});
    return true;
}

bool Runner::startPlatform() {
    Session& s = *session_;
    s.platform = makePlatform(options_);
    if (std::string error; !s.platform->start(*s.world, options_, error)) return refuse(1, "no-platform", error);
    // After the platform's renderer, so the UI draws over the sprites; present in every scene,
    // so a scripted press always reaches it.
    ensureUi(*s.world);
    return true;
}

bool Runner::startScene(const std::string& storePath, std::string storeAtStart) {
    Session& s = *session_;
    World& world = *s.world;
    SceneRegistry::registerAll(world);
    const std::string scene = options_.scene.empty() ? SceneRegistry::first() : options_.scene;
    if (scene.empty() || !world.hasScene(scene)) {
        std::string names;
        for (const auto& n : world.sceneNames()) {
            names += ' ';
            names += n;
        }
        return refuse(2, "bad-scene", fmt::format("unknown scene \"{}\"; scenes:{}", scene, names));
    }
    if (s.replay) world.input().setScreenSize(s.replay->screen);
    Replay header;
    header.version = options_.version;
    header.seed = s.seed;
    header.scene = scene;
    header.autoplay = options_.autoplay;
    header.windowAds = world.windowAds();
    header.chooser = world.replayChooser();
    header.screen = world.input().screenSize();
    header.store = std::move(storeAtStart);
    s.recorder = &world.addModule<ReplayRecorder>(std::move(header), replayFolder(storePath));
    world.loadSceneNow(scene);
    s.screenshotTaken = options_.screenshotFile.empty();
    return true;
}

bool Runner::startDrawing() {
    Session& s = *session_;
    if (std::string error; !s.platform->startDrawing(*s.world, error)) return refuse(1, "no-platform", error);
    return true;
}

bool Runner::step() {
    const std::uint64_t frame = session_->steps;
    if (!pumpPlatform(frame)) return false;
    if (session_->platform->suspended()) return true;
    if (session_->watching) {
        session_->world->input().setTap(nullptr);
        return watchStep();
    }
    feedScriptAndReplay(frame);
    World& world = *session_->world;
    world.input().setTap(nullptr);
    if (world.quitRequested()) return stop("quit");
    if (session_->replay && frame >= session_->replay->frames) return stop("replay");
    runFrame(frame);
    return goesOn();
}

bool Runner::stop(const char* reason) {
    session_->reason = reason;
    return false;
}

bool Runner::pumpPlatform(std::uint64_t frame) {
    Session& s = *session_;
    World& world = *s.world;
    // Whatever reaches the input from outside the game, from here to the frame, is recorded.
    s.recorder->setFrame(frame);
    world.input().setTap(s.recorder);
    const bool open = s.platform->pumpEvents(world);
    if (!open || s.platform->suspended()) world.input().setTap(nullptr);
    return open ? true : stop("closed");
}

void Runner::feedScriptAndReplay(std::uint64_t frame) {
    Session& s = *session_;
    World& world = *s.world;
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
    if (!s.replay) return;
    const std::vector<ReplayEvent>& events = s.replay->events;
    for (; s.nextReplayEvent < events.size() && events[s.nextReplayEvent].frame <= frame; ++s.nextReplayEvent) {
        const ReplayEvent& e = events[s.nextReplayEvent];
        if (e.quit) world.quit();
        else world.input().apply(e.input());
    }
}

void Runner::runFrame(std::uint64_t frame) {
    Session& s = *session_;
    float dt = s.platform->nextFrameTime(*s.world);
    if (s.replay) dt = replayFrameTime(frame);
    present(simulate(frame, dt));
}

float Runner::replayFrameTime(std::uint64_t frame) {
    Session& s = *session_;
    const auto& times = s.replay->frameTimes;
    while (s.frameTimeIndex + 1 < times.size() && times[s.frameTimeIndex + 1].from <= frame) ++s.frameTimeIndex;
    return times[s.frameTimeIndex].dt;
}

bool Runner::simulate(std::uint64_t frame, float dt) {
    Session& s = *session_;
    World& world = *s.world;
    s.recorder->frameTime(frame, dt);
    world.frame(dt);
    ++s.steps;
    return !s.screenshotTaken && world.time().unscaledTime() + 1e-9 >= options_.screenshotAt;
}

void Runner::present(bool shoot) {
    Session& s = *session_;
    s.platform->endFrame(*s.world, options_.screenshotFile, shoot);
    if (shoot) s.screenshotTaken = true;
}

namespace {

/// How far a watched replay may fall behind real time before it stops catching up (more than
/// the longest frame a replay holds, or that frame would never come), and the most frames one
/// display frame runs (a slow machine plays slower rather than stutter).
constexpr double kMaxOwed = 1.5 * Replay::kMaxFrameTime;
constexpr int kMaxWatchFrames = 8;

}  // namespace

bool Runner::watchStep() {
    Session& s = *session_;
    World& world = *s.world;
    // The replay's frames whose recorded times fit in the real time since the last display
    // frame (at the viewer's speed) run now, all drawn and the last one shown.
    const float rate = s.platform->playbackRate();
    s.owed = std::min(s.owed + static_cast<double>(s.platform->nextFrameTime(world)) * rate, kMaxOwed);
    bool ran = false, shoot = false, going = true;
    for (int n = 0; going && rate > 0.0f && n < kMaxWatchFrames; ++n) {
        const std::uint64_t frame = s.steps;
        if (frame >= s.replay->frames) {
            going = stop("replay");
            break;
        }
        const float dt = replayFrameTime(frame);
        if (s.owed + 1e-9 < dt) break;
        s.owed -= dt;
        s.recorder->setFrame(frame);
        world.input().setTap(s.recorder);
        feedScriptAndReplay(frame);
        world.input().setTap(nullptr);
        if (world.quitRequested()) {
            going = stop("quit");
            break;
        }
        shoot = simulate(frame, dt) || shoot;
        ran = true;
        going = goesOn();
    }
    if (!ran) world.redraw();  // paused, or between frames: the banner still answers
    present(shoot);
    return going;
}

bool Runner::goesOn() {
    World& world = *session_->world;
    if (world.quitRequested()) return stop("quit");
    if (options_.frames && static_cast<std::int64_t>(world.time().frameCount()) >= *options_.frames)
        return stop("frames");
    if (options_.seconds && world.time().unscaledTime() + 1e-9 >= *options_.seconds) return stop("seconds");
    if (world.trace().failed()) return stop("trace-failed");
    return true;
}

std::uint64_t Runner::frameCount() const {
    return session_ && session_->world ? session_->world->time().frameCount() : 0;
}

World* Runner::world() { return session_ && session_->world ? &*session_->world : nullptr; }

RunResult Runner::end() {
    // A run that could not start has its result already, and ends without a summary.
    if (!session_ || !result_.reason.empty()) {
        session_.reset();
        return result_;
    }
    Session& s = *session_;
    World& world = *s.world;
    // Quitting keeps the player's progress; a store that cannot take it is said once the run is over.
    const std::string unsaved = world.prefs().flush() ? std::string() : world.prefs().saveProblem();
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
    if (!unsaved.empty()) {
        complain(fmt::format("progress was not saved: {}", unsaved));
        result_ = {3, s.reason};
    }
    session_.reset();
    return result_;
}

}  // namespace engine
