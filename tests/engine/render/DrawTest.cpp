// Drawing through the software renderer: order, tint, flipping, rotation, tiling, background;
// each case both rectangle by rectangle and as gathered triangles (the way of GPU renderers).

#include "RenderFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace rendertest;

constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};

/// 160×90 pixels: 10 pixels per world unit, the origin at (80, 45). The parameter: pieces
/// drawn as gathered triangles.
class Draw : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        assets.png("red", 64, 64, kRed);
        assets.png("blue", 64, 64, kBlue);
        assets.png("white", 64, 64, kWhite);
        assets.png("halves", 64, 32, kRed, kGreen, 32);  // red left, green right
        assets.png("sky", 64, 36, kWhite);
        assets.png("veil", 64, 36, {255, 255, 255, 254});  // not quite opaque anywhere
        assets.file("sprites/index.txt",
                    "red 64 64 32\nblue 64 64 32\nwhite 64 64 32\nhalves 64 32 32\nsky 64 36 4\nveil 64 36 4\n");
        world = std::make_unique<World>(optionsFor(assets));
        camera = &makeCamera(*world);
        camera->background = {0, 0, 0, 1};
        canvas = std::make_unique<Canvas>(*world, 160, 90);
        ensureRendering(*world).setDrawAsTriangles(GetParam());
    }
    void TearDown() override {
        canvas.reset();
        world.reset();
    }
    /// The pixel at world point (x, y).
    SDL_Color at(float x, float y) {
        world->frame(0.02f);
        return canvas->at(static_cast<int>(80 + x * 10), static_cast<int>(45 - y * 10));
    }

    TempAssets assets;
    std::unique_ptr<World> world;
    Camera* camera = nullptr;
    std::unique_ptr<Canvas> canvas;
};

TEST_P(Draw, HigherSortingOrderDrawsOnTop) {
    makeSprite(*world, "red", {0, 0, 0}, 1);
    makeSprite(*world, "blue", {0.5f, 0, 0}, 0);
    EXPECT_TRUE(near(at(0.2f, 0), kRed));
    EXPECT_TRUE(near(at(1.3f, 0), kBlue));
}

TEST_P(Draw, EqualOrderDrawsInCreationOrder) {
    makeSprite(*world, "red", {0, 0, 0}, 3);
    makeSprite(*world, "blue", {0.5f, 0, 0}, 3);
    EXPECT_TRUE(near(at(0.2f, 0), kBlue));
}

TEST_P(Draw, BackgroundClearsAndAlphaBlends) {
    camera->background = {0, 0, 1, 1};
    SpriteRenderer& r = makeSprite(*world, "white", {0, 0, 0});
    r.color = {1, 0, 0, 0.5f};
    EXPECT_TRUE(near(at(0, 0), {128, 0, 127, 255}));
    EXPECT_TRUE(near(at(5, 3), kBlue));
    r.color.a = 0;
    EXPECT_TRUE(near(at(0, 0), kBlue));
}

// A row of opaque tiles meeting edge to edge hides what is under it as one sprite over the
// whole view would; a gap between them does not.
TEST_P(Draw, OpaqueTilesMeetingEdgeToEdgeHideWhatIsUnderThem) {
    struct Case {
        const char* what;
        float width;  ///< of each half, world units
        float rightAt;  ///< the right half's centre (the left one's is at -4)
        bool spared;
    };
    const std::vector<Case> cases = {
        {"edge to edge", 8.0f, 4.0f, true}, {"overlapping", 8.5f, 4.0f, true}, {"a gap", 8.0f, 4.3f, false}};
    RenderModule& rm = ensureRendering(*world);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        SpriteRenderer& under = makeSprite(*world, "red", {0, 0, 0}, -5);
        // Two opaque halves of the 16 × 9 unit view, stretched a little taller than it.
        SpriteRenderer& left = makeSprite(*world, "sky", {-4, 0, 0}, 0);
        SpriteRenderer& right = makeSprite(*world, "sky", {tc.rightAt, 0, 0}, 0);
        for (SpriteRenderer* r : {&left, &right}) r->drawSize = Vec2{tc.width, 10};
        EXPECT_TRUE(near(at(-6, 0), kWhite));
        EXPECT_TRUE(near(at(6, 0), kWhite));
        const double screen = 160.0 * 90.0;
        if (tc.spared) EXPECT_LE(rm.drawnPixels(), 1.1 * screen) << "the two halves alone";
        else EXPECT_GT(rm.drawnPixels(), 2 * screen) << "the clear and everything";
        for (SpriteRenderer* r : {&under, &left, &right}) world->destroy(r->gameObject());
        world->frame(0.02f);
    }
}

// Copies of one texture in a row share a draw call only while their blending is the same.
TEST_P(Draw, CopiesOfOneTextureKeepTheirOwnBlending) {
    camera->background = {0, 0, 1, 1};
    SpriteRenderer& veiled = makeSprite(*world, "white", {0, 0, 0}, 0);
    veiled.color = {1, 0, 0, 0.5f};
    SpriteRenderer& solid = makeSprite(*world, "white", {3, 0, 0}, 1);
    solid.color = {0, 1, 0, 1};  // opaque: replaces what is under it
    EXPECT_TRUE(near(at(0, 0), {128, 0, 127, 255}));
    EXPECT_TRUE(near(at(3, 0), kGreen));
    // High contrast: dark rims, the sprite, then its own light added on top.
    world->destroy(veiled.gameObject());
    SpriteRenderer& under = solid;
    under.transform().setPosition({0, 0, 0});
    under.color = {1, 0, 0, 1};
    under.contrast = true;
    ensureRendering(*world).setHighContrast(true);
    EXPECT_TRUE(near(at(0, 0), {255, 153, 153, 255}));
    EXPECT_TRUE(near(at(5, 3), kBlue));
}

// An opaque sprite over the whole view hides what is under it: neither the clear nor the
// sprites below it are drawn, and the picture is the same.
TEST_P(Draw, WhatAnOpaqueFullViewSpriteHidesIsNotDrawn) {
    struct Case {
        const char* what;
        const char* cover;
        float alpha;
        Vec3 at;
        bool spared;
    };
    const std::vector<Case> cases = {
        {"opaque over the view", "sky", 1.0f, {0, 0, 0}, true},
        {"faded", "sky", 0.9f, {0, 0, 0}, false},
        {"a pixel short of the edge", "sky", 1.0f, {0.1f, 0, 0}, false},
        {"a texture with alpha", "veil", 1.0f, {0, 0, 0}, false},
    };
    RenderModule& rm = ensureRendering(*world);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        SpriteRenderer& under = makeSprite(*world, "red", {0, 0, 0}, -5);
        SpriteRenderer& cover = makeSprite(*world, tc.cover, tc.at, 0);
        cover.color.a = tc.alpha;
        SpriteRenderer& above = makeSprite(*world, "blue", {3, 0, 0}, 5);
        const SDL_Color middle = at(0, 0);
        EXPECT_TRUE(near(at(3, 0), kBlue));
        const double screen = 160.0 * 90.0, blue = 20.0 * 20.0;
        if (tc.spared) {
            EXPECT_TRUE(near(middle, kWhite));
            EXPECT_DOUBLE_EQ(rm.drawnPixels(), screen + blue) << "the cover and what lies on it";
        } else {
            EXPECT_GT(rm.drawnPixels(), 2 * screen) << "the clear and everything";
        }
        for (SpriteRenderer* r : {&under, &cover, &above}) world->destroy(r->gameObject());
        world->frame(0.02f);
    }
}

// A large, mostly see-through image is known by its visible parts (runs of 16-pixel cells),
// which a GPU renderer draws instead of the whole: star fields cost their stars, not the sky.
TEST_P(Draw, MostlySeeThroughImagesAreCutIntoTheirVisibleParts) {
    const SDL_Color clear{0, 0, 0, 0};
    struct Case {
        const char* name;
        int split;  ///< see-through left of it, opaque white right of it
        bool cut;
    };
    const std::vector<Case> cases = {
        {"strip", 488, true},  // cells from 480: the parts reach a little past the pixels
        {"half", 256, true},
        {"mostly", 100, false},
    };
    RenderModule& rm = ensureRendering(*world);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        assets.png(tc.name, 512, 512, clear, kWhite, tc.split);
        const Sprite* sprite = rm.sprites().find(tc.name);
        ASSERT_NE(rm.texture(*sprite), nullptr);
        EXPECT_EQ(sprite->cut, tc.cut);
        if (!tc.cut) continue;
        long area = 0;
        for (const Sprite::Part& p : sprite->parts) {
            EXPECT_GE(p.x0, tc.split / 16 * 16);
            EXPECT_EQ(p.x1, 512);
            area += static_cast<long>(p.x1 - p.x0) * (p.y1 - p.y0);
        }
        EXPECT_EQ(area, static_cast<long>(512 - tc.split / 16 * 16) * 512);
        EXPECT_EQ(sprite->parts.size(), 32u) << "one run a row of cells";
    }
}

// A star field is also known by boxes around its specks, with a see-through rim and none
// touching another: SDL's software renderer rounds each rectangle on its own, and boxes
// apart show no seam, so it draws them too, and the picture is the stars where they were.
TEST_P(Draw, SpecksOfLightAreBoxedApartAndDrawnWhereTheyAre) {
    struct Case {
        const char* what;
        std::vector<SDL_Rect> specks;
        std::vector<Sprite::Part> islands;  ///< in any order
    };
    const std::vector<Case> cases = {
        {"apart",
         {{48, 48, 16, 16}, {304, 208, 16, 16}, {160, 240, 16, 16}, {96, 400, 8, 8}},
         {{47, 47, 65, 65}, {303, 207, 321, 225}, {159, 239, 177, 257}, {95, 399, 105, 409}}},
        {"rims that would touch make one", {{48, 48, 16, 16}, {66, 48, 16, 16}}, {{47, 47, 83, 65}}},
        {"on the edge, the rim cut off", {{0, 0, 16, 16}, {500, 496, 12, 16}}, {{0, 0, 17, 17}, {499, 495, 512, 512}}},
        {"a speck inside another's box", {{48, 48, 40, 8}, {48, 48, 8, 40}, {80, 80, 2, 2}}, {{47, 47, 89, 89}}},
        {"nearly all visible", {{0, 0, 400, 512}}, {}},
    };
    std::string index;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "field" + std::to_string(i);
        assets.specks(name, 512, 512, cases[i].specks, kWhite);
        index += name + " 512 512 32\n";  // 16 units: a screen pixel is 3.2 image pixels
    }
    assets.file("sprites/index.txt", index);
    canvas.reset();  // a world that knows these sizes
    world = std::make_unique<World>(optionsFor(assets));
    camera = &makeCamera(*world);
    camera->background = {0, 0, 0, 1};
    canvas = std::make_unique<Canvas>(*world, 160, 90);
    RenderModule& rm = ensureRendering(*world);  // the new world's
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& tc = cases[i];
        SCOPED_TRACE(tc.what);
        SpriteRenderer& r = makeSprite(*world, ("field" + std::to_string(i)).c_str(), {0, 0, 0});
        const Sprite* sprite = r.sprite;
        ASSERT_NE(rm.texture(*sprite), nullptr);
        auto key = [](const Sprite::Part& p) { return std::vector<int>{p.x0, p.y0, p.x1, p.y1}; };
        std::vector<std::vector<int>> got, want;
        for (const Sprite::Part& p : sprite->islands) got.push_back(key(p));
        for (const Sprite::Part& p : tc.islands) want.push_back(key(p));
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        for (const SDL_Rect& s : tc.specks) {
            // The middle of each speck on screen: image pixel / 32 = world unit, y up.
            const float x = (static_cast<float>(s.x) + static_cast<float>(s.w) / 2) / 32.0f - 8.0f;
            const float y = 8.0f - (static_cast<float>(s.y) + static_cast<float>(s.h) / 2) / 32.0f;
            if (std::abs(y) < 4.4f && s.w >= 16 && s.h >= 16) {
                EXPECT_TRUE(near(at(x, y), kWhite, 40)) << s.x << "," << s.y;
            }
        }
        if (!tc.islands.empty()) {
            EXPECT_TRUE(near(at(-5.0f, -2.0f), {0, 0, 0, 255})) << "between the specks";
            EXPECT_LT(rm.drawnPixels(), 1.5 * 160 * 90) << "the clear and the boxes, not the whole image";
        }
        world->destroy(r.gameObject());
        world->frame(0.02f);
    }
}

TEST_P(Draw, FlipXMirrorsAboutThePivot) {
    SpriteRenderer& r = makeSprite(*world, "halves", {0, 0, 0});  // 2 × 1 units
    EXPECT_TRUE(near(at(-0.5f, 0), kRed));
    EXPECT_TRUE(near(at(0.5f, 0), kGreen));
    r.flipX = true;
    EXPECT_TRUE(near(at(-0.5f, 0), kGreen));
    EXPECT_TRUE(near(at(0.5f, 0), kRed));
}

TEST_P(Draw, RotatesCounterClockwise) {
    SpriteRenderer& r = makeSprite(*world, "halves", {0, 0, 0});
    r.transform().setRotation(90);  // the red left half now points down
    EXPECT_TRUE(near(at(0, -0.5f), kRed));
    EXPECT_TRUE(near(at(0, 0.5f), kGreen));
    EXPECT_TRUE(near(at(0.8f, 0), {0, 0, 0, 255}));
}

TEST_P(Draw, TiledRepeatsAcrossTheDrawSize) {
    SpriteRenderer& r = makeSprite(*world, "halves", {-5, 0, 0});
    r.pivot = {0, 0.5f};
    r.drawSize = Vec2{5, 1};  // two and a half tiles of 2 units
    r.tiled = true;
    EXPECT_TRUE(near(at(-4.5f, 0), kRed));
    EXPECT_TRUE(near(at(-3.5f, 0), kGreen));
    EXPECT_TRUE(near(at(-2.5f, 0), kRed));
    EXPECT_TRUE(near(at(-0.5f, 0), kRed));  // the last half tile shows its left half
    EXPECT_TRUE(near(at(0.5f, 0), {0, 0, 0, 255}));
    r.tiled = false;  // stretched instead: one red half over 2.5 units
    EXPECT_TRUE(near(at(-3.5f, 0), kRed));
    EXPECT_TRUE(near(at(-2.0f, 0), kGreen));
}

TEST_P(Draw, ViewFollowsTheCamera) {
    makeSprite(*world, "red", {20, 0, 0});
    EXPECT_TRUE(near(at(0, 0), {0, 0, 0, 255}));
    camera->transform().setPosition({20, 0, -10});
    EXPECT_TRUE(near(at(0, 0), kRed));
}

INSTANTIATE_TEST_SUITE_P(Pieces, Draw, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Triangles" : "Rectangles"; });

}  // namespace
