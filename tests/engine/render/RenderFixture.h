/*
 * Takes a render test from files on disk to pixels it can compare. A test fills a TempAssets
 * folder first, makes a world from optionsFor, adds a camera and sprites, and attaches a Canvas;
 * after the world has run a frame, the canvas gives back single pixels for near to check. LogLines
 * and Canvas both work on a world they do not own, so declare them after it: the canvas's
 * destructor still uses the world to detach its renderer.
 */
#pragma once
// Test helpers: a temporary asset folder with generated PNGs, and a world that draws into a
// software renderer so tests can read the pixels.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "support/ScratchDir.h"

namespace rendertest {

namespace fs = std::filesystem;

/// A folder of its own under the system temp dir, removed at the end.
class TempAssets {
public:
    // The subfolder has to exist before the first picture is saved, since neither IMG_SavePNG nor
    // a file stream creates folders.
    TempAssets() { fs::create_directories(root() / "sprites"); }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    const fs::path& root() const { return scratch_.path(); }

    /// sprites/<name>.png of w×h pixels; the left `split` columns in `left`, the rest in `right`.
    void png(const std::string& name, int w, int h, SDL_Color left, SDL_Color right, int split) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // A failed ASSERT leaves just this helper, not the calling test, and compiles here because
        // the method returns void.
        ASSERT_NE(s, nullptr);
        // With w 512 and split 160 the left part covers columns 0 to 159 and the right part the
        // other 352. A split equal to w leaves the right rectangle empty, which fills nothing; the
        // one-colour overload relies on that.
        SDL_Rect l{0, 0, split, h}, r{split, 0, w - split, h};
        SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, right.a));
        ASSERT_EQ(IMG_SavePNG(s, (root() / "sprites" / (name + ".png")).c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }
    void png(const std::string& name, int w, int h, SDL_Color c) const { png(name, w, h, c, c, w); }
    /// sprites/<name>.png of w×h see-through pixels with `specks` in `c`.
    void specks(const std::string& name, int w, int h, const std::vector<SDL_Rect>& specks, SDL_Color c) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        // SDL_FillRect stores the pixel value as it is, without blending, so alpha 0 really ends
        // up in the file. A null rectangle means the whole surface.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        for (const SDL_Rect& r : specks) SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        ASSERT_EQ(IMG_SavePNG(s, (root() / "sprites" / (name + ".png")).c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }
    // Binary mode keeps every byte as given, so this can also write PNG data held in a string,
    // zero bytes included. An existing file is replaced.
    void file(const std::string& relative, const std::string& text) const {
        std::ofstream(root() / relative, std::ios::binary) << text;
    }

private:
    testsupport::ScratchDir scratch_{"starlance-render"};
};

inline engine::World::Options optionsFor(const TempAssets& assets) {
    engine::World::Options o;
    o.assetRoot = assets.root().string();
    o.quietLog = true;
    return o;
}

/// Collects every log line of a world.
struct LogLines {
    std::vector<std::string> lines;
    explicit LogLines(engine::World& w) {
        // The listener holds this object's address, so the object must stay where it is for as
        // long as the world may log. Each line arrives as a view and is copied into a string to
        // keep it.
        w.log().setListener([this](std::string_view l) { lines.emplace_back(l); });
    }
    bool contains(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

/// A software renderer on an RGBA surface, attached to a world's RenderModule.
class Canvas {
public:
    Canvas(engine::World& world, int w, int h) : world_(world) {
        // The world's screen is given the surface's size, so a position the world works out in
        // screen pixels is the same pixel in at().
        world.input().setScreenSize({static_cast<float>(w), static_cast<float>(h)});
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        engine::ensureRendering(world).setTarget(renderer_);
        world.setRendering(true);
    }
    // The order matters: the module lets go of the renderer before it is destroyed, and the
    // renderer goes before the surface it draws into.
    ~Canvas() {
        engine::ensureRendering(world_).setTarget(nullptr);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SDL_Color at(int x, int y) const {
        // SDL may hold draw commands back in a batch; without the flush the surface could still
        // show the picture from before them. x and y are not checked and must lie within the
        // surface.
        SDL_RenderFlush(renderer_);
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint32 px;
        std::memcpy(&px, row + x * 4, 4);
        SDL_Color c;
        SDL_GetRGBA(px, surface_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

private:
    engine::World& world_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

/// Channels within `tolerance` of each other (blending rounds).
inline ::testing::AssertionResult near(SDL_Color got, SDL_Color want, int tolerance = 3) {
    auto off = [&](Uint8 a, Uint8 b) { return std::abs(int(a) - int(b)) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r) << ","
               << int(want.g) << "," << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}

/// A camera object at (x, y, -10).
inline engine::Camera& makeCamera(engine::World& w, float x = 0, float y = 0) {
    engine::GameObject& o = w.createObject("Main Camera");
    o.transform().setPosition({x, y, -10});
    return o.addComponent<engine::Camera>();
}

// The sprite's name also becomes the object's name, so two calls with the same name give two
// separate objects that are named alike.
inline engine::SpriteRenderer& makeSprite(engine::World& w, const char* sprite, engine::Vec3 at, int order = 0) {
    engine::GameObject& o = w.createObject(sprite);
    o.transform().setPosition(at);
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.setSprite(sprite);
    r.sortingOrder = order;
    return r;
}

}  // namespace rendertest
