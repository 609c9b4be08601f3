#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/Replay.h"
#include "engine/Runner.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/window/FramePacer.h"
#include "engine/window/Letterbox.h"
#include "engine/window/ScreenNotice.h"
#include "engine/window/ReplayWatch.h"
#include "engine/window/SdlEvents.h"

namespace engine {

namespace {

constexpr float kMaxFrameTime = 1.0f / 3.0f;
#ifndef __EMSCRIPTEN__
#endif

/// The sprites the first frame shows, as the scene stands: those of renderers in the main
/// camera's view and of the UI's visible images.
std::vector<const Sprite*> firstFrameArt(World& world, RenderModule& rendering) {
    std::vector<const Sprite*> shown;
    const Camera* camera = rendering.mainCamera();
    for (const SpriteRenderer* r : rendering.renderers())
        if (r->sprite && (!camera || r->bounds().overlaps(camera->viewRect()))) shown.push_back(r->sprite);
    if (auto* ui = world.module<UiSystem>()) ui->shownSprites(shown);
    return shown;
}

/// The --screenshot the run asked for, and whether it has been written.
struct ScreenshotJob {
    std::string file;
    double at = 0.0;
    bool taken = false;
    std::string error;

    bool wanted() const { return !file.empty() && !taken; }
    void take(World& world, SDL_Renderer* renderer) {
        taken = true;
        std::string why;
        if (writeScreenshot(renderer, file, why)) world.log(fmt::format("Screenshot written to {}", file));
        else error = fmt::format("the screenshot {} could not be written ({}); the file is as it was", file, why);
    }
    std::string failure() const {
        if (!error.empty()) return error;
        if (wanted()) return fmt::format("the run ended before the screenshot at {:g} s; none written", at);
        return {};
    }
};

/// The line shown over the game while the player's progress is not reaching the disk.
struct UnsavedNotice {
    ScreenNotice notice;
    std::string problem;  ///< the store's problem the text was made for
    std::string text;

    void draw(SDL_Renderer* renderer, World& world) {
        const std::string& now = world.prefs().saveProblem();
        if (now != problem) {
            problem = now;
            text = now.empty() ? std::string() : fmt::format("Progress is not being saved: {}", now);
        }
        notice.draw(renderer, text, world.resources());
    }
};

/// No window, no audio device: a fixed frame time, as fast as the CPU allows. Visibility runs
/// as in a window; nothing is drawn except the one frame a screenshot asks for, which goes
/// through the same drawing code into a software renderer on a surface of the screen's size.
class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(float dt) : dt_(std::clamp(dt, 0.0f, kMaxFrameTime)) {}
    ~HeadlessPlatform() override {
        if (world_) ensureRendering(*world_).setTarget(nullptr);
        bars_.release();
        unsaved_.notice.release();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    bool start(World& world, const RunOptions& options, std::string& error) override {
        world_ = &world;
        ensureRendering(world);
        world.setRendering(false);
        // A portrait screen plays the landscape game in a band, as a window does.
        view_ = Letterbox::of({static_cast<float>(options.width), static_cast<float>(options.height)});
        world.input().setScreenSize({view_.box.w, view_.box.h});
        shot_.file = options.screenshotFile;
        shot_.at = options.screenshotAt;
        if (!shot_.wanted()) return true;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) {
            error = fmt::format("cannot make the screenshot surface: {}", SDL_GetError());
            return false;
        }
        return true;
    }
    bool pumpEvents(World&) override { return true; }
    float nextFrameTime(World& world) override {
        // Draw only the frame the screenshot is taken of (the runner's test, one frame early).
        if (renderer_ && shot_.wanted() && world.time().unscaledTime() + dt_ + 1e-9 >= shot_.at) {
            ensureRendering(world).setTarget(renderer_);
            setGameViewport(renderer_, view_, {1, 1});
            world.setRendering(true);
        }
        return dt_;
    }
    void endFrame(World& world, const std::string& file, bool shoot) override {
        if (!shoot || !renderer_ || !shot_.wanted() || file != shot_.file) return;
        bars_.draw(renderer_, view_, {1, 1}, world.resources());
        unsaved_.draw(renderer_, world);
        shot_.take(world, renderer_);
        world.setRendering(false);
        ensureRendering(world).setTarget(nullptr);
    }

    std::string failure() const override { return shot_.failure(); }

private:
    float dt_;
    World* world_ = nullptr;
    ScreenshotJob shot_;
    Letterbox view_;
    LetterboxBars bars_;
    UnsavedNotice unsaved_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

/// A resizable landscape window with a vsynced renderer; real frame times, capped. While the
/// app is minimised or in the background no frames run, and the clock restarts on return so
/// game time does not jump.
class WindowPlatform final : public Platform {
public:
    ~WindowPlatform() override {
        if (world_) ensureRendering(*world_).setTarget(nullptr);
        bars_.release();
        unsaved_.notice.release();
        watch_.release();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    bool start(World& world, const RunOptions& options, std::string& error) override {
        world_ = &world;
        // A watched replay plays on its recorded screen; the window only shows it.
        watching_ = !options.replayFile.empty();
        replayScreen_ = {static_cast<float>(options.width), static_cast<float>(options.height)};
        shot_.file = options.screenshotFile;
        shot_.at = options.screenshotAt;
        SDL_SetHint(SDL_HINT_APP_NAME, "Starlance");
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#if defined(__linux__) && !defined(__ANDROID__)
        // The game takes keys, never typed text: X's input method need not read the locale's
        // table of compose sequences (some 5 ms of every start), unless the player names one.
        setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = fmt::format("no video device ({}); use --headless to run without a window", SDL_GetError());
            return false;
        }
        videoUp_ = true;
        // Events an earlier run in this process left (a page that starts a replay in place of
        // its game) are not this window's: its closing must not hide or close the new one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Without a display SDL falls back to a driver that shows nothing, and a game nobody
        // can see would run until killed. Naming such a driver on purpose (SDL_VIDEODRIVER, as
        // the tests do) is still allowed.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
            !(asked && SDL_strcasecmp(asked, driver) == 0)) {
            error = fmt::format(
                "no display to open a window on (SDL fell back to its \"{}\" video driver); use "
                "--headless to run without one",
                driver);
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            world.log(fmt::format("Gamepads are unavailable: {}", SDL_GetError()));

        Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
        // The page sizes the canvas; draw at the screen's own pixel density.
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Sprites are drawn back to front with no depth test: a depth buffer would only cost
        // memory, and Mesa's software rasteriser keeps its fast paths for rectangles only
        // without one.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        window_ = SDL_CreateWindow("Starlance", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags);
        if (!window_) {
            error = fmt::format("no window could be opened ({}); use --headless to run without one", SDL_GetError());
            return false;
        }
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w > 0 && h > 0) events_.setWindowSize(gameInput(world), {static_cast<float>(w), static_cast<float>(h)});
        ensureRendering(world);  // before the UI, which draws over the sprites
#ifdef __EMSCRIPTEN__
        return startDrawing(world, error);  // a page has no threads to decode on meanwhile
#else
        return true;
#endif
    }

    bool startDrawing(World& world, std::string& error) override {
        if (renderer_) return true;
        // Opening the renderer is the slowest part of a start (Mesa and its compiler load):
        // the first scene's art decodes on the other cores meanwhile.
        RenderModule& rendering = ensureRendering(world);
        rendering.sprites().decodeAhead(firstFrameArt(world, rendering));

        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = fmt::format("no renderer for the window ({})", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        pacer_.reset(display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0, vsync_);
        rendering.setTarget(renderer_);
        world.setRendering(true);
        return true;
    }

    bool pumpEvents(World& world) override {
        SDL_Event e;
        while (!quit_ && SDL_PollEvent(&e)) handle(e, world);
#ifndef __EMSCRIPTEN__
        // In the background: no frames, just wait for the app to come back (or to be closed).
        while (paused_ && !quit_)
            if (SDL_WaitEventTimeout(&e, 250)) handle(e, world);
#endif
        return !quit_;
    }

    // A browser tab cannot wait: the page keeps calling, and frames stay away while it is hidden.
    bool suspended() const override { return paused_; }

    float nextFrameTime(World&) override {
        if (watching_) {
            const Vec2 scale = outputScale();
            const SDL_FRect box = ReplayWatch::gameBox(replayScreen_, windowSize());
            const SDL_Rect port{
                static_cast<int>(std::lround(box.x * scale.x)), static_cast<int>(std::lround(box.y * scale.y)),
                static_cast<int>(std::lround(box.w * scale.x)), static_cast<int>(std::lround(box.h * scale.y))};
            SDL_RenderSetViewport(renderer_, &port);
        } else {
            setGameViewport(renderer_, events_.view(), outputScale());
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = 1.0f / 60.0f;
        if (last_ != 0)
            dt = static_cast<float>(static_cast<double>(now - last_) /
                                    static_cast<double>(SDL_GetPerformanceFrequency()));
        last_ = now;
        return std::clamp(dt, 0.0f, kMaxFrameTime);
    }

    void endFrame(World& world, const std::string& file, bool shoot) override {
        if (watching_) watch_.draw(renderer_, windowSize(), outputScale(), world.resources());
        else bars_.draw(renderer_, events_.view(), outputScale(), world.resources());
        unsaved_.draw(renderer_, world);
        if (shoot && shot_.wanted() && file == shot_.file) shot_.take(world, renderer_);
        SDL_RenderPresent(renderer_);
        if (!firstShown_) {
            // What was decoded for the first frame and not drawn in it decodes when it is drawn.
            firstShown_ = true;
            ensureRendering(world).sprites().dropAhead();
        }
#ifndef __EMSCRIPTEN__  // a browser paces frames by the display itself
        const double wait = pacer_.presented(seconds());
        if (pacer_.limiting() && !limitLogged_) {
            limitLogged_ = true;
            world.log(fmt::format("Frames are held to {:.0f} per second: the renderer does not wait for the display",
                                  1.0 / pacer_.period()));
        }
        if (wait > 0.0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000.0)));  // never early
#endif
    }
    std::string failure() const override { return shot_.failure(); }
    float playbackRate() const override { return watching_ ? watch_.rate() : 1.0f; }

private:
    static double seconds() {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    /// Output pixels per logical window pixel (above 1 on high-DPI displays).
    Vec2 outputScale() const {
        int w = 0, h = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0 || SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return {1, 1};
        return {static_cast<float>(ow) / static_cast<float>(w), static_cast<float>(oh) / static_cast<float>(h)};
    }

    /// The window's size in its own pixels.
    Vec2 windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    /// Where the window's events go: the game's input, or nowhere while a replay is watched.
    Input& gameInput(World& world) { return watching_ ? ignored_ : world.input(); }

    void handle(const SDL_Event& e, World& world) {
        // While a replay is watched, the viewer's keys, clicks and touches work its controls;
        // what the window itself does (resize, close, background) is handled as always.
        const bool window = e.type == SDL_WINDOWEVENT || e.type == SDL_QUIT ||
                            (e.type >= SDL_APP_TERMINATING && e.type <= SDL_APP_DIDENTERFOREGROUND);
        const bool viewer = !window;
        if (watching_ && viewer) {
            if (watch_.handle(e, windowSize()) == ReplayWatch::Act::Stop) quit_ = true;
            return;
        }
        switch (events_.handle(e, gameInput(world))) {
        case SdlEvents::Effect::Quit: quit_ = true; break;
        case SdlEvents::Effect::Pause:
            if (!paused_) events_.cancelAll(gameInput(world));
            paused_ = true;
            break;
        case SdlEvents::Effect::Resume:
            if (paused_) {
                last_ = SDL_GetPerformanceCounter();  // the time away does not count
                pacer_.restart();
            }
            paused_ = false;
            break;
        case SdlEvents::Effect::SaveReplay:
            if (watching_) break;
            if (auto* recorder = world.module<ReplayRecorder>()) recorder->saveLastRun(world);
            break;
        case SdlEvents::Effect::Resized:
        case SdlEvents::Effect::None: break;
        }
    }

    World* world_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SdlEvents events_;
    LetterboxBars bars_;
    UnsavedNotice unsaved_;
    bool watching_ = false;
    Vec2 replayScreen_{};
    ReplayWatch watch_;
    Input ignored_;
    ScreenshotJob shot_;
    Uint64 last_ = 0;
    FramePacer pacer_;
#ifndef __EMSCRIPTEN__
    bool limitLogged_ = false;  // the browser paces its own frames and never logs the limit
#endif
    bool videoUp_ = false;
    bool firstShown_ = false;
    bool vsync_ = false;
    bool paused_ = false;
    bool quit_ = false;
};

}  // namespace

std::unique_ptr<Platform> makePlatform(const RunOptions& options) {
    if (options.headless) return std::make_unique<HeadlessPlatform>(options.dt);
    return std::make_unique<WindowPlatform>();
}

}  // namespace engine
