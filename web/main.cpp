// Starlance in a browser page: the same run as the native game, one frame per display refresh.
// The page (index.html) sizes the canvas and starts the run on the player's first tap; the
// store lives on IndexedDB (pre.js). The page passes a few of the native options from its
// address (replay.js): a replay to watch, a seed, a scene, the pilot, a time limit, a trace.

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/CharConv.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Replay.h"
#include "engine/Runner.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "scenes/Scenes.h"

// What the game's frames cost, for the page and its tests: Module.starlanceStats.
EM_JS(void, noteFrame, (double workMs, double frames), {
    var s = Module.starlanceStats;
    s.frames = frames;
    s.workMs += workMs;
    s.maxWorkMs = Math.max(s.maxWorkMs, workMs);
});

// The run is over (the player quit, or a watched replay ended): the page offers to start again.
EM_JS(void, noteEnded, (int watched), {
    if (Module.starlanceEnded) Module.starlanceEnded(watched != 0);
});

// Whether a run is going on: a replay dropped on the page then takes its place at once.
EM_JS(void, noteRunning, (int running), { Module.starlanceRunning = running != 0; });

// A replay the page gave that is no replay of this game: the page says so for a moment.
EM_JS(void, noteRefused, (const char* why), {
    if (Module.starlanceReplayRefused) Module.starlanceReplayRefused(UTF8ToString(why));
});

namespace {

std::optional<engine::Runner> runner;
bool watching = false;

void frame(void*) {
    const std::uint64_t before = runner->frameCount();
    const double start = emscripten_get_now();
    const bool going = runner->step();
    const std::uint64_t after = runner->frameCount();
    if (after != before) noteFrame(emscripten_get_now() - start, static_cast<double>(after));
    if (going) return;
    emscripten_cancel_main_loop();
    runner->end();
    runner.reset();
    noteRunning(0);
    noteEnded(watching ? 1 : 0);
}

/// The page's options, as the native command line spells them; anything else is left out
/// with a line on the console (an address is outside input: it never stops the game).
engine::RunOptions optionsFrom(int argc, char** argv) {
    engine::RunOptions o;
    o.assetRoot = "/assets";
    o.verbose = true;  // the console is where a page's log is read
    o.version = STARLANCE_VERSION;
    o.replayChooser = true;  // the page's file chooser (replay.js)
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    o.width = std::max(64, static_cast<int>(width));
    o.height = std::max(64, static_cast<int>(height));
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&](auto& out) {
            if (!value) return false;
            const std::string_view v = value;
            const auto [end, error] = engine::fromChars(v.data(), v.data() + v.size(), out);
            ++i;
            return error == std::errc{} && end == v.data() + v.size();
        };
        bool ok = true;
        if (arg == "--autoplay") o.autoplay = true;
        else if (arg == "--trace-objects") o.traceObjects = true;
        else if (arg == "--seed") {
            std::uint64_t seed = 0;
            ok = number(seed);
            if (ok) o.seed = seed;
        } else if (arg == "--seconds") {
            double seconds = 0;
            ok = number(seconds) && seconds > 0 && seconds < 1e9;
            if (ok) o.seconds = seconds;
        } else if (value && (arg == "--scene" || arg == "--trace" || arg == "--record" || arg == "--replay")) {
            std::string& to = arg == "--scene"    ? o.scene
                              : arg == "--trace"  ? o.traceFile
                              : arg == "--record" ? o.recordFile
                                                  : o.replayFile;
            to = value;
            ++i;
        } else {
            ok = false;
        }
        if (!ok) std::printf("page: option %s is not understood; left out\n", argv[i]);
    }
    return o;
}

/// Whether `path` is a replay this game plays; if not, says why on the console and the page.
bool watchable(const std::string& path) {
    std::string error;
    if (engine::Replay::load(path, STARLANCE_VERSION, error)) return true;
    const std::string why = engine::printable(error);
    std::printf("page: %s; it is not watched, the game goes on\n", why.c_str());
    noteRefused(why.c_str());
    return false;
}

bool start(engine::RunOptions options) {
    watching = !options.replayFile.empty();
    runner.emplace(std::move(options));
    if (!runner->begin()) {
        runner->end();
        runner.reset();
        noteEnded(watching ? 1 : 0);
        return false;
    }
    noteRunning(1);
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return true;
}

}  // namespace

/// The browser's back gesture, from the page: it reaches the game as the Android back key does.
extern "C" EMSCRIPTEN_KEEPALIVE void starlance_back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&e);
}

/// The phone turned upright mid-game, from the page: to the game it is as if the app had left
/// the screen and come back at once (it opens its menu, paused).
extern "C" EMSCRIPTEN_KEEPALIVE void starlance_away() {
    for (const Uint32 type : {SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
}

/// Where the active object `name` appears on the game's screen (logical pixels; `axis` 0 for x,
/// 1 for y), NaN when there is none: the page's tests follow the ship with it.
extern "C" EMSCRIPTEN_KEEPALIVE double starlance_object_screen(const char* name, int axis) {
    engine::World* world = runner ? runner->world() : nullptr;
    engine::GameObject* object = world && name ? world->find(name) : nullptr;
    engine::Camera* camera = world ? engine::Camera::main(*world) : nullptr;
    if (!object || !camera) return NAN;
    const engine::Vec2 p = camera->worldToScreenPoint(object->transform().position());
    return axis == 0 ? p.x : p.y;
}

/// The middle of the active control or text `name` on the game's screen (logical pixels; `axis`
/// 0 for x, 1 for y), NaN when there is none: the page's tests tap the menus' controls with it.
extern "C" EMSCRIPTEN_KEEPALIVE double starlance_ui_screen(const char* name, int axis) {
    engine::World* world = runner ? runner->world() : nullptr;
    engine::GameObject* object = world && name ? world->find(name) : nullptr;
    const auto* rect = object ? object->getComponent<engine::UiRect>() : nullptr;
    if (!rect) return NAN;
    const engine::Vec2 p = rect->screenRect().center();
    return axis == 0 ? p.x : p.y;
}

/// Whether an object of that name is active (a menu shown), for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int starlance_active(const char* name) {
    engine::World* world = runner ? runner->world() : nullptr;
    return world && name && world->find(name) ? 1 : 0;
}

/// The game's time scale (0 while it is paused), for the page's tests; NaN outside a run.
extern "C" EMSCRIPTEN_KEEPALIVE double starlance_time_scale() {
    engine::World* world = runner ? runner->world() : nullptr;
    return world ? world->time().timeScale() : NAN;
}

/// A replay file the player dropped on the page or chose: the run going on ends (its store
/// flushed, as on quitting) and the replay is watched in its place, its store in memory. A
/// file that is no replay of this game is refused (0) and the run going on is left as it was.
extern "C" EMSCRIPTEN_KEEPALIVE int starlance_watch(const char* path) {
    if (!path || !watchable(path)) return 0;
    if (runner) {
        emscripten_cancel_main_loop();
        runner->end();
        runner.reset();
    }
    engine::RunOptions options = optionsFrom(0, nullptr);
    options.replayFile = path;
    return start(std::move(options)) ? 1 : 0;
}

int main(int argc, char** argv) {
    scenes::registerScenes();
    engine::RunOptions options = optionsFrom(argc, argv);
    // A replay given before the start that is none: the game the player tapped for starts.
    if (!options.replayFile.empty() && !watchable(options.replayFile)) options.replayFile.clear();
    // main returns into the browser, which then calls `frame`: the run outlives it.
    return start(std::move(options)) ? 0 : 1;
}
