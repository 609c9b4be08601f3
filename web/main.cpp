// Starlance in a browser page: the same run as the native game, one frame per display refresh.
// The page (index.html) sizes the canvas and starts the run on the player's first tap; the
// store lives on IndexedDB (pre.js).

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Runner.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "scenes/Scenes.h"

// What the game's frames cost, for the page and its tests: Module.starlanceStats.
EM_JS(void, noteFrame, (double workMs, double frames), {
    var s = Module.starlanceStats;
    s.frames = frames;
    s.workMs += workMs;
    s.maxWorkMs = Math.max(s.maxWorkMs, workMs);
});

// The run is over (the player quit): the page offers to start again.
EM_JS(void, noteEnded, (), {
    if (Module.starlanceEnded) Module.starlanceEnded();
});

namespace {

engine::Runner* runner = nullptr;

void frame(void*) {
    const std::uint64_t before = runner->frameCount();
    const double start = emscripten_get_now();
    const bool going = runner->step();
    const std::uint64_t after = runner->frameCount();
    if (after != before) noteFrame(emscripten_get_now() - start, static_cast<double>(after));
    if (going) return;
    emscripten_cancel_main_loop();
    runner->end();
    noteEnded();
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

int main(int argc, char** argv) {
    scenes::registerScenes();
    engine::RunOptions options;
    // The page may name the scene to start in (`?scene=NAME`), as --scene does natively; an
    // unknown one ends the run with the list of scenes.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--scene") options.scene = argv[++i];
    options.assetRoot = "/assets";
    options.verbose = true;  // the console is where a page's log is read
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    options.width = std::max(64, static_cast<int>(width));
    options.height = std::max(64, static_cast<int>(height));

    // main returns into the browser, which then calls `frame`: the run outlives it.
    static engine::Runner run(options);
    runner = &run;
    if (!run.begin()) {
        run.end();
        noteEnded();
        return 1;
    }
    emscripten_set_main_loop_arg(frame, nullptr, 0, 1);
    return 0;
}
