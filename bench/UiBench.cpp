// The cost of the UI per frame: a game HUD laid out and hit-tested, drawn with cached glyphs,
// and the price of a text that changes every frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "engine/World.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// A HUD like the game's: score and stage texts, life and bomb icons, timer bars, the pause
// and bomb buttons, and a hidden menu of a dozen controls.
struct Hud {
    // `root` must be set before any helper is called, because element() makes every object its
    // child.
    Hud() : world(options()) {
        world.input().setScreenSize({1280, 720});
        root = &world.createObject("Canvas");
        root->addComponent<Canvas>();
        score = &text("scoreText", {0, 1}, {20, -20}, "1,234,567");
        text("stageText", {1, 1}, {-20, -20}, "STAGE 12");
        for (int i = 0; i < 6; ++i) image("icon", {0, 0}, {20.0f + 60 * i, 20}, {50, 50});
        // Bars hang from the top left at y -90, -120, -150 and -180; at 24 high they leave a gap
        // of 6.
        for (int i = 0; i < 4; ++i) image("bar", {0, 1}, {20, -90.0f - 30 * i}, {300, 24}).fillAmount = 0.5f;
        button("pause", {1, 1}, {-20, -90});
        button("bomb", {1, 0}, {-20, 20});
        GameObject& menu = world.createObject("menuSet", root);
        for (int i = 0; i < 12; ++i) {
            GameObject& o = world.createObject("menuButton", &menu);
            // Rows go from y 200 down to -240 in steps of 40, each 36 high, so no two overlap.
            o.addComponent<UiRect>().place({0.5f, 0.5f}, {0, 200.0f - 40 * i}, {300, 36});
            o.addComponent<Button>().operation = "GameContinue";
        }
        // Hidden only once its buttons exist, so the benchmarks carry a built but inactive
        // subtree.
        menu.setActive(false);
        ui = world.module<UiSystem>();
    }
    static World::Options options() {
        World::Options o;
        o.quietLog = true;
        return o;
    }
    GameObject& element(const char* name, Vec2 at, Vec2 pos, Vec2 size) {
        GameObject& o = world.createObject(name, root);
        o.addComponent<UiRect>().place(at, pos, size);
        return o;
    }
    Text& text(const char* name, Vec2 at, Vec2 pos, const char* s) {
        Text& t = element(name, at, pos, {400, 60}).addComponent<Text>();
        t.setText(s);
        return t;
    }
    Image& image(const char* name, Vec2 at, Vec2 pos, Vec2 size) {
        return element(name, at, pos, size).addComponent<Image>();
    }
    // The handler captures `this`, so a Hud must stay where it was built: a copy or a move would
    // leave the buttons counting on the old one.
    void button(const char* name, Vec2 at, Vec2 pos) {
        GameObject& o = element(name, at, pos, {120, 120});
        o.addComponent<Image>();
        o.addComponent<Button>().onClick = [this] { ++clicks; };
    }
    World world;
    GameObject* root = nullptr;
    Text* score = nullptr;
    UiSystem* ui = nullptr;
    int clicks = 0;
};

void BM_UiLayoutAndTap(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) {
        // Layout is redone in each iteration, so the figure covers both placing the elements and
        // finding the one under the tap. The point is the button's centre: 1280 - 20 - 60 = 1200
        // and 720 - 20 - 60 = 640.
        hud.ui->layout();
        benchmark::DoNotOptimize(hud.ui->tap({1200, 640}));  // the bomb button
    }
    benchmark::DoNotOptimize(hud.clicks);
}
BENCHMARK(BM_UiLayoutAndTap);

// Owns an off-screen 1280x720 surface and the software renderer that draws into it. The renderer
// goes first on destruction because it still refers to the surface.
struct Target {
    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

void BM_UiDrawCachedHud(benchmark::State& state) {
    Target t;
    {
        // Declared in an inner block so that the world ends while the renderer it draws with still
        // exists.
        Hud hud;
        ensureRendering(hud.world).setTarget(t.renderer);
        for (auto _ : state) hud.ui->draw();
        // A total over the whole run, not per frame: with the cache working it stays put as the
        // iterations grow.
        state.counters["glyph_renders"] = static_cast<double>(hud.ui->glyphRenders());
    }
}
BENCHMARK(BM_UiDrawCachedHud)->Unit(benchmark::kMicrosecond);

void BM_UiDrawScoreChangingEveryFrame(benchmark::State& state) {
    Target t;
    {
        Hud hud;
        ensureRendering(hud.world).setTarget(t.renderer);
        std::string s;
        int n = 0;
        for (auto _ : state) {
            // Counting up gives a new string in every iteration, so the text drawn last time never
            // matches the next one.
            s = std::to_string(++n);
            hud.score->setText(s);
            hud.ui->draw();
        }
    }
}
BENCHMARK(BM_UiDrawScoreChangingEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
