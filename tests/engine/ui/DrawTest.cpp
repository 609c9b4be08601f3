/*
 * Draws a small UI canvas through an SDL software renderer into a surface in memory, then reads
 * single pixels back to check images, sprites and text. Each test hangs elements on the canvas,
 * calls draw(), which clears to black before drawing the UI, and compares colours at points just
 * inside and outside the expected edges. Layout works in logical screen units while the surface
 * may hold more pixels. The renderer draws into the surface, so it is created after it and
 * destroyed before it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "UiTestSupport.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"

namespace {

using namespace uitest;

// Draws the UI onto a small software surface, as the headless screenshot does.
struct Drawn : UiWorld {
    /// A logical screen of 320×180 (canvas scale 0.25) drawn on `outputScale` times the pixels.
    explicit Drawn(int outputScale = 1) {
        // Replaces the 1280×720 size that the base constructor set. It stays 320×180 whatever
        // outputScale is, so only the surface grows.
        world.input().setScreenSize({320, 180});
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320 * outputScale, 180 * outputScale, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ensureRendering(world).setTarget(renderer);
    }
    // Runs before the UiWorld base is destroyed, so the world is still there to be told that its
    // target is gone.
    ~Drawn() {
        // As the platform does: the target goes before its renderer, and texts let go of it.
        ensureRendering(world).setTarget(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        ui->draw();
    }
    // Coordinates are output pixels with y counted down from the top, and they must lie inside the
    // surface because nothing checks them.
    SDL_Color pixel(int x, int y) const {
        Uint8 r, g, b, a;
        // The pitch is in bytes and may include padding, so dividing by 4 gives the row step in
        // 32-bit pixels: a pitch of 1280 makes row 2 start at index 640.
        const Uint32 v = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
        SDL_GetRGBA(v, surface->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    // Counts pixels whose red is above 128 and reports the first and last row that has one. With
    // nothing lit the result is 0, top is 1 << 30 and bottom is -1, so the rows mean something
    // only when the count is positive.
    int litPixels(int* top = nullptr, int* bottom = nullptr) const {
        int n = 0, lo = 1 << 30, hi = -1;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                if (pixel(x, y).r > 128) ++n, lo = std::min(lo, y), hi = std::max(hi, y);
        if (top) *top = lo;
        if (bottom) *bottom = hi;
        return n;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST(UiDraw, ImageFillCutsFromTheLeft) {
    Drawn d;
    ASSERT_NE(d.renderer, nullptr);
    GameObject& bar = d.element("Bar", {0, 0}, {0, 0}, {0, 0});
    // Stretching with a zero size covers the whole 320×180 screen, so a half fill ends at column
    // 160, between the two sampled columns.
    bar.getComponent<UiRect>()->stretch = true;
    Image& img = bar.addComponent<Image>();
    img.color = {1, 0, 0, 1};
    img.fillAmount = 0.5f;
    d.draw();
    EXPECT_EQ(d.pixel(150, 90).r, 255);
    EXPECT_EQ(d.pixel(170, 90).r, 0);
    // An amount above 1 counts as a full bar, so even the last column, 319, is red.
    img.fillAmount = 7;
    d.draw();
    EXPECT_EQ(d.pixel(319, 90).r, 255);
    img.color.a = 0;  // faded out
    d.draw();
    EXPECT_EQ(d.pixel(10, 90).r, 0);
}

TEST(UiDraw, AHighDensityOutputGetsTheSameLayoutInMorePixels) {
    Drawn d(2);
    GameObject& o = d.element("Corner", {1, 0}, {0, 0}, {200, 100});  // 50×25 logical, bottom-right
    o.addComponent<Image>().color = {1, 0, 0, 1};
    d.draw();
    // The 50×25 logical box becomes 100×50 pixels here, covering columns 540 to 639 and rows 310
    // to 359. The samples sit just inside and just outside those edges.
    EXPECT_EQ(d.pixel(639, 359).r, 255);
    EXPECT_EQ(d.pixel(541, 311).r, 255);
    EXPECT_EQ(d.pixel(538, 359).r, 0);
    EXPECT_EQ(d.pixel(639, 308).r, 0);
    EXPECT_EQ(o.getComponent<UiRect>()->screenRect(), (UiBox{270, 155, 50, 25}));  // touches stay logical
}

TEST(UiDraw, MissingSpriteIsLoggedOnceAndDrawnAsAPlaceholder) {
    Drawn d;
    Image& img = d.element("Icon", {0.5f, 0.5f}, {0, 0}, {400, 400}).addComponent<Image>();
    img.setSprite("no_such_sprite");
    d.draw();
    // The second draw with the same missing name must not add another log line.
    d.draw();
    EXPECT_EQ(d.logs.size(), 1u);
    const SDL_Color c = d.pixel(160, 90);
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{255, 0, 255}));
    // A different name that cannot be found gets its own log line, which takes the count from 1 to
    // 2.
    img.setSprite("../../etc/passwd");  // never a path
    d.draw();
    EXPECT_EQ(d.logs.size(), 2u);
    EXPECT_TRUE(img.sprite->placeholder);
}

TEST(UiDraw, SpriteTakesTheRectangleAndNativeSizeTakesItsPixels) {
    Drawn d;
    GameObject& o = d.element("Life", {0, 0}, {0, 0}, {10, 10});
    o.getComponent<UiRect>()->pivot = {0, 0};
    Image& img = o.addComponent<Image>();
    img.setSprite("white");
    ASSERT_NE(img.sprite, nullptr);
    // Stops here if the sprite did not load, since a placeholder would make the size and colour
    // checks below meaningless.
    ASSERT_FALSE(img.sprite->placeholder) << (d.logs.empty() ? "" : d.logs[0]);
    img.setNativeSize();
    EXPECT_EQ(o.getComponent<UiRect>()->size, (Vec2{float(img.sprite->widthPx), float(img.sprite->heightPx)}));
    o.getComponent<UiRect>()->size = {400, 200};  // 100×50 on this screen
    img.color = {0, 1, 0, 1};
    d.draw();
    // The box is 100×50 in the bottom-left corner, rows 130 to 179, so row 150 is inside it and
    // row 120 is above it. Full green also shows that the white sprite takes the image's tint.
    EXPECT_EQ(d.pixel(50, 150).g, 255);
    EXPECT_EQ(d.pixel(50, 120).g, 0);
    EXPECT_TRUE(d.logs.empty());
}

TEST(UiDraw, TextRendersOncePerChangeAndKeepsItsLines) {
    Drawn d;
    GameObject& banner = d.element("StageText", {0, 0}, {0, 0}, {0, 0});
    banner.getComponent<UiRect>()->stretch = true;
    Text& t = banner.addComponent<Text>();
    t.fontSize = 100;  // 25 screen pixels
    t.setText("STAGE 1");
    d.draw();
    int top = 0, bottom = 0;
    ASSERT_GT(d.litPixels(&top, &bottom), 50) << "no glyphs drawn; logs: " << (d.logs.empty() ? "" : d.logs[0]);
    // The span of lit rows for a single line, kept as the yardstick for the two-line text below.
    const int oneLine = bottom - top;
    d.draw();
    t.color = {1, 1, 1, 0.5f};  // a fade does not re-render
    d.draw();
    // Three draws have happened, with one colour change between them, and the glyphs were rendered
    // for the first alone.
    EXPECT_EQ(d.ui->glyphRenders(), 1u);

    t.color.a = 1;
    t.setText("STAGE 1\nSTART");
    d.draw();
    EXPECT_EQ(d.ui->glyphRenders(), 2u);
    d.litPixels(&top, &bottom);
    EXPECT_GT(bottom - top, 2 * oneLine);  // two lines, one above the other
    t.setText("");
    d.draw();
    EXPECT_EQ(d.litPixels(), 0);
    EXPECT_TRUE(d.logs.empty());
}

TEST(UiDraw, TextsOutliveTheRendererTheyWereDrawnWith) {
    Drawn d;
    Text& t = d.element("Score", {0.5f, 0.5f}, {0, 0}, {1000, 400}).addComponent<Text>();
    t.setText("12,345");
    d.draw();
    // The screenshot's renderer goes away; a later one draws the text anew.
    ensureRendering(d.world).setTarget(nullptr);
    SDL_DestroyRenderer(d.renderer);
    // Stored back in the fixture so that its destructor releases this renderer and not the one
    // already destroyed.
    d.renderer = SDL_CreateSoftwareRenderer(d.surface);
    ensureRendering(d.world).setTarget(d.renderer);
    d.draw();
    EXPECT_GT(d.litPixels(), 20);
    // One render for each renderer: the unchanged text could not reuse what it had made for the
    // first.
    EXPECT_EQ(d.ui->glyphRenders(), 2u);
    d.world.destroy(t.gameObject());
    d.frame();
}

}  // namespace
