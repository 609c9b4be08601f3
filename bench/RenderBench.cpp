// Rendering cost: 1,700 sprites (a busy stage) and the game scene in play drawn through SDL's
// software renderer, the path of headless screenshots and the slowest a window can fall back
// to; and the visibility pass alone, which every headless frame pays.

#include <SDL.h>
#include <SDL_image.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr int kSprites = 1700;

/// A world with a camera and 1,700 sprites of four looks spread over the view;
/// `rotatedPercent` of them turned by an odd angle.
struct Stage {
    fs::path root = fs::temp_directory_path() / ("starlance-render-bench-" + std::to_string(::getpid()));
    std::unique_ptr<World> world;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    explicit Stage(int rotatedPercent, bool draw) {
        fs::create_directories(root / "sprites");
        const int sizes[4][2] = {{32, 32}, {64, 64}, {128, 102}, {24, 8}};
        const char* names[4] = {"s0", "s1", "s2", "s3"};
        for (int i = 0; i < 4; ++i) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sizes[i][0], sizes[i][1], 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100 + i * 40, 50, 200));
            IMG_SavePNG(s, (root / "sprites" / names[i]).replace_extension(".png").c_str());
            SDL_FreeSurface(s);
        }
        World::Options o;
        o.assetRoot = root.string();
        o.quietLog = true;
        world = std::make_unique<World>(o);
        world->input().setScreenSize({1280, 720});
        ensureRendering(*world);
        world->createObject("Main Camera").addComponent<Camera>();
        for (int i = 0; i < kSprites; ++i) {
            GameObject& g = world->createObject("sprite");
            const float x = world->random().range(-8.0f, 8.0f);
            const float y = world->random().range(-4.5f, 4.5f);
            g.transform().setPosition({x, y, 0});
            if (i % 100 < rotatedPercent) g.transform().setRotation(world->random().range(0.0f, 360.0f));
            auto& r = g.addComponent<SpriteRenderer>();
            r.setSprite(names[i % 4]);
            r.sortingOrder = i % 7;
        }
        world->setRendering(draw);
        if (draw) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
            renderer = SDL_CreateSoftwareRenderer(surface);
            ensureRendering(*world).setTarget(renderer);
        }
        world->frame(1.0f / 60.0f);  // textures made, lists warmed up
    }
    ~Stage() {
        ensureRendering(*world).setTarget(nullptr);
        world.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_SoftwareFrame1700Sprites(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        stage.world->frame(1.0f / 60.0f);
        SDL_RenderFlush(stage.renderer);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    state.SetLabel(std::to_string(state.range(0)) + "% rotated");
}
BENCHMARK(BM_SoftwareFrame1700Sprites)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_HeadlessFrame1700Sprites(benchmark::State& state) {
    Stage stage(10, false);
    for (auto _ : state) stage.world->frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_HeadlessFrame1700Sprites)->Unit(benchmark::kMicrosecond);

constexpr int kFramesBetweenDrawn = 14;

/// The game scene in play at 1280x720, drawn by `renderer`: screens of pixels written per frame
/// and what drawing every visible sprite over a clear would write.
void frameGameScene(benchmark::State& state, SDL_Renderer* renderer) {
    World world(World::Options{21, "", "", true, true});
    world.input().setScreenSize({1280, 720});
    RenderModule& rm = ensureRendering(world);
    ensureUi(world);
    SceneRegistry::registerAll(world);
    rm.setTarget(renderer);
    world.loadSceneNow("GameScene");
    world.input().fingerDown(0, {400, 360});
    for (int f = 0; f < 600; ++f) world.frame(1.0f / 60.0f);  // waves on screen
    const double screen = 1280.0 * 720.0;
    double drawn = 0, everything = 0;
    // Where the fill goes: screens per frame of each sorting order (the sky, the star rows...).
    std::vector<std::pair<int, double>> byOrder;
    byOrder.reserve(64);
    rm.tallyPixelsByOrder(&byOrder);
    for (auto _ : state) {
        // Frames drawn a quarter second apart: a thousand of them span the sky's whole round
        // (its tiles' seam crosses the view for half of it), not only its first seconds.
        state.PauseTiming();
        world.setRendering(false);
        for (int k = 0; k < kFramesBetweenDrawn; ++k) world.frame(1.0f / 60.0f);
        world.setRendering(true);
        state.ResumeTiming();
        world.frame(1.0f / 60.0f);
        SDL_RenderFlush(renderer);
        drawn += rm.drawnPixels();
        // What drawing every visible sprite over a clear would write.
        double all = screen;
        for (const SpriteRenderer* r : rm.renderers()) {
            const Rect b = r->bounds();
            const float w = std::min(b.max.x, 8.0f) - std::max(b.min.x, -8.0f);
            const float h = std::min(b.max.y, 4.5f) - std::max(b.min.y, -4.5f);
            if (r->sprite && r->color.a > 0 && w > 0 && h > 0)
                all += static_cast<double>(w * h) * screen / (16.0 * 9.0);
        }
        everything += all;
        if (world.sceneName() != "GameScene") world.loadSceneNow("GameScene");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["screens/frame"] = drawn / n / screen;
    state.counters["screens/frame drawing all"] = everything / n / screen;
    rm.tallyPixelsByOrder(nullptr);
    std::sort(byOrder.begin(), byOrder.end());
    for (const auto& [order, pixels] : byOrder)
        if (pixels / n / screen >= 0.001) state.counters["order " + std::to_string(order)] = pixels / n / screen;
    rm.setTarget(nullptr);
}

/// Through SDL's software renderer (the rasteriser a window without a GPU falls back to, and
/// the nearest kin of a phone's fill rate).
void BM_SoftwareFrameGameScene(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    frameGameScene(state, renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SoftwareFrameGameScene)->Unit(benchmark::kMillisecond);

/// Through the display's accelerated renderer in a hidden window, as a phone draws (needs a
/// display: under Xvfb it is Mesa's software OpenGL).
void BM_AcceleratedFrameGameScene(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError("no accelerated renderer");
    } else {
        frameGameScene(state, renderer);
        SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_AcceleratedFrameGameScene)->Unit(benchmark::kMillisecond);

}  // namespace
