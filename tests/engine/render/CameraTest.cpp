// The main camera's view and screen↔world conversion; renderers' world bounds.

#include "RenderFixture.h"

namespace {

using namespace engine;
using namespace rendertest;

// Checks the camera's mapping between pixels and world units, then the world rectangle that a
// sprite covers. Both parts are table driven: a case struct holds the inputs and the expected
// result, a parameterised test builds a fresh world from it, and single tests cover resizing,
// parenting and a missing sprite. Results are read straight after the setters, without running a
// frame, so they must follow the current state. World units are compared within this tolerance.
constexpr float kEps = 1e-4f;

// The expected point follows from a view 16 units wide, with screen y running down and world y up.
// For Quarter1080p, 480/1920 is a quarter of the width, so x = -8 + 4 = -4, and 270/1080 is a
// quarter of the 9 unit height, so y = 4.5 - 2.25 = 2.25.
struct ScreenCase {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    Vec2 screen;  // window size in logical pixels
    Vec3 camera;
    Vec3 screenPoint;  // pixels, and the depth passed in z
    Vec3 world;  // expected result
};

class ScreenToWorld : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenToWorld, MapsPixelsToTheViewAndKeepsTheDepthRule) {
    const ScreenCase& c = GetParam();
    World w;
    w.input().setScreenSize(c.screen);
    Camera& cam = makeCamera(w);
    cam.transform().setPosition(c.camera);

    const Vec3 got = cam.screenToWorldPoint(c.screenPoint);
    EXPECT_NEAR(got.x, c.world.x, kEps);
    EXPECT_NEAR(got.y, c.world.y, kEps);
    EXPECT_NEAR(got.z, c.world.z, kEps);
    // And back: the world point appears at the same pixel.
    const Vec2 back = cam.worldToScreenPoint(got);
    // The tolerance is in pixels here, hence looser: at 1280 pixels across 16 units, an error of
    // 1e-4 units is already 0.008 pixels.
    EXPECT_NEAR(back.x, c.screenPoint.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screenPoint.y, 1e-2f);
    // The view is 16 units wide whatever the aspect; its height follows the aspect.
    const Rect view = cam.viewRect();
    EXPECT_NEAR(view.width(), 16.0f, kEps);
    EXPECT_NEAR(view.height(), 16.0f * c.screen.y / c.screen.x, kEps);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenToWorld,
    ::testing::Values(
        // 16:9: the view is 9 units tall; a touch (depth −cz) lands on z = 0.
        ScreenCase{"TopLeft720p", {1280, 720}, {0, 0, -10}, {0, 0, 10}, {-8, 4.5f, 0}},
        ScreenCase{"BottomRight720p", {1280, 720}, {0, 0, -10}, {1280, 720, 10}, {8, -4.5f, 0}},
        ScreenCase{"Centre720p", {1280, 720}, {0, 0, -10}, {640, 360, 10}, {0, 0, 0}},
        ScreenCase{"Quarter1080p", {1920, 1080}, {0, 0, -10}, {480, 270, 10}, {-4, 2.25f, 0}},
        // A phone at 20:9 shows less height: 7.2 units.
        ScreenCase{"PhoneWide", {2400, 1080}, {0, 0, -10}, {2400, 0, 10}, {8, 3.6f, 0}},
        // 4:3 shows more: 12 units.
        ScreenCase{"Tablet", {800, 600}, {0, 0, -10}, {0, 600, 10}, {-8, -6, 0}},
        // The view follows the camera; z = camera z + the given depth.
        ScreenCase{"MovedCamera", {1280, 720}, {1, 2, -10}, {640, 360, 10}, {1, 2, 0}},
        ScreenCase{"ZeroDepthStaysAtCamera", {1280, 720}, {0, 0, -10}, {640, 360, 0}, {0, 0, -10}},
        ScreenCase{"ShakenCameraBack5", {1280, 720}, {0.1f, -0.2f, -15}, {0, 360, 15}, {-7.9f, -0.2f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The width stays at 16 units, so a square window makes the view 16 units tall and its top edge
// moves from 4.5 to 8. The same camera object must report the new size.
TEST(Camera, ViewFollowsAWindowResize) {
    World w;
    w.input().setScreenSize({1280, 720});
    Camera& cam = makeCamera(w);
    EXPECT_NEAR(cam.viewRect().max.y, 4.5f, kEps);
    w.input().setScreenSize({1000, 1000});
    EXPECT_NEAR(cam.viewRect().max.y, 8.0f, kEps);
    EXPECT_NEAR(cam.viewRect().min.x, -8.0f, kEps);
}

struct BoundsCase {
    const char* name;
    Vec3 position;
    float rotation;
    Vec3 scale;
    // A fraction of the sprite's size, measured from its bottom left: {0, 0.5f} puts the position
    // at the middle of the left end.
    Vec2 pivot;
    bool flipX;
    // Size in world units before scaling; when empty, the sprite's own size is used. DrawSizeBeam
    // is 0.25 tall with a y scale of 2, so it covers 0.5, from -0.25 to 0.25.
    std::optional<Vec2> drawSize;
    Rect expected;
};

class Bounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(Bounds, CoverTheDrawnSprite) {
    const BoundsCase& c = GetParam();
    // Declared before the world, so the folder is removed only after the world is gone.
    TempAssets assets;
    assets.png("bar", 128, 64, {255, 255, 255, 255});  // 1 × 0.5 units at 128 pixels per unit
    World w(optionsFor(assets));
    SpriteRenderer& r = makeSprite(w, "bar", c.position);
    r.transform().setRotation(c.rotation);
    r.transform().setLocalScale(c.scale);
    r.pivot = c.pivot;
    r.flipX = c.flipX;
    r.drawSize = c.drawSize;
    const Rect b = r.bounds();
    EXPECT_NEAR(b.min.x, c.expected.min.x, kEps);
    EXPECT_NEAR(b.min.y, c.expected.min.y, kEps);
    EXPECT_NEAR(b.max.x, c.expected.max.x, kEps);
    EXPECT_NEAR(b.max.y, c.expected.max.y, kEps);
}

// A corner at (0.5, 0.25) turned by 45° reaches (0.5 + 0.25) / √2, about 0.53, on the axis where
// both parts add up.
const float kDiag = 0.75f / std::sqrt(2.0f);  // half of (1 + 0.5) / √2

// A negative scale must still give min below max. Flipping mirrors about the pivot and not the
// sprite's middle, so a bar from x = 1 to 2 with its pivot at the left end moves to 0 to 1, the
// same span as turning it by 180°.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bounds,
    ::testing::Values(
        BoundsCase{"Plain", {2, 1, 0}, 0, {1, 1, 1}, {0.5f, 0.5f}, false, {}, {{1.5f, 0.75f}, {2.5f, 1.25f}}},
        BoundsCase{"Scaled", {0, 0, 0}, 0, {2, 3, 1}, {0.5f, 0.5f}, false, {}, {{-1, -0.75f}, {1, 0.75f}}},
        BoundsCase{"NegativeScale", {0, 0, 0}, 0, {-2, 1, 1}, {0.5f, 0.5f}, false, {}, {{-1, -0.25f}, {1, 0.25f}}},
        BoundsCase{"Rotated90", {0, 0, 0}, 90, {1, 1, 1}, {0.5f, 0.5f}, false, {}, {{-0.25f, -0.5f}, {0.25f, 0.5f}}},
        BoundsCase{"Rotated45", {0, 0, 0}, 45, {1, 1, 1}, {0.5f, 0.5f}, false, {}, {{-kDiag, -kDiag}, {kDiag, kDiag}}},
        BoundsCase{"PivotLeftEnd", {1, 0, 0}, 0, {1, 1, 1}, {0, 0.5f}, false, {}, {{1, -0.25f}, {2, 0.25f}}},
        BoundsCase{"PivotLeftEndFlipped", {1, 0, 0}, 0, {1, 1, 1}, {0, 0.5f}, true, {}, {{0, -0.25f}, {1, 0.25f}}},
        BoundsCase{
            "PivotLeftEndRotated180", {1, 0, 0}, 180, {1, 1, 1}, {0, 0.5f}, false, {}, {{0, -0.25f}, {1, 0.25f}}},
        BoundsCase{"PivotBottomLeft", {0, 0, 0}, 0, {2, 2, 1}, {0, 0}, false, {}, {{0, 0}, {2, 1}}},
        BoundsCase{
            "DrawSizeBeam", {0, 0, 0}, 0, {1, 2, 1}, {0, 0.5f}, false, Vec2{10, 0.25f}, {{0, -0.25f}, {10, 0.25f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bounds, FollowTheParentChain) {
    TempAssets assets;
    assets.png("bar", 128, 64, {255, 255, 255, 255});
    World w(optionsFor(assets));
    GameObject& parent = w.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 1});
    SpriteRenderer& r = makeSprite(w, "bar", {0, 0, 0});
    r.gameObject().setParent(&parent, false);
    // Set after parenting, so it counts in the parent's space: 10 + 1 × 2 = 12. The parent's scale
    // also doubles the 1 × 0.5 bar to 2 × 1.
    r.transform().setLocalPosition({1, 0, 0});
    const Rect b = r.bounds();
    EXPECT_NEAR(b.center().x, 12.0f, kEps);
    EXPECT_NEAR(b.width(), 2.0f, kEps);
    EXPECT_NEAR(b.height(), 1.0f, kEps);
}

// With no sprite there is no size to work from, yet the empty rectangle still sits at the object's
// position and not at the origin.
TEST(Bounds, WithoutASpriteAreEmptyAtThePosition) {
    World w;
    GameObject& o = w.createObject("bare");
    o.transform().setPosition({3, 4, 0});
    auto& r = o.addComponent<SpriteRenderer>();
    EXPECT_TRUE(r.bounds().empty());
    EXPECT_EQ(r.bounds().min, (Vec2{3, 4}));
}

}  // namespace
