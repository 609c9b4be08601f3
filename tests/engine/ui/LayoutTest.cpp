/*
 * Checks where the UI layout puts rectangles, without drawing anything. Most tests build a canvas,
 * hang elements on it, call layout() and then read screenRect(), which holds the result of that
 * pass. Anchors and offsets count y upwards from the bottom, while the resulting boxes count y
 * downwards from the top of the screen. Sizes and offsets are in reference units that the canvas
 * scale turns into screen pixels. Two tests need no layout pass: the scale calculation and the
 * clamping of an image's fill.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using namespace uitest;

TEST(CanvasScale, FollowsTheScreenByTheChosenMatch) {
    // The reference screen is 1280×720. A match of 1 follows the height, 0 follows the width, and
    // values between blend the two ratios as powers: at 0.5, a width ratio of 2 and a height ratio
    // of 1 give the square root of 2. An empty screen or a match that is not a number must still
    // give a usable scale of 1.
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 1, 1},     {{2560, 1440}, 1, 2},
        {{2400, 1080}, 1, 1.5f}, {{1024, 768}, 1, 768 / 720.f},
        {{640, 720}, 0, 0.5f},   {{2560, 720}, 0.5f, 1.41421356f},
        {{0, 0}, 1, 1},          {{1280, 720}, std::nanf(""), 1},
    };
    World w(quiet());
    Canvas& c = w.createObject("Canvas").addComponent<Canvas>();
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFactor(k.screen), k.scale, 1e-4f) << k.screen.x << "x" << k.screen.y;
    }
    c.matchWidthOrHeight = 1;
    // The height sets the scale at 1080 / 720 = 1.5, so the width shows 2400 / 1.5 = 1600
    // reference units.
    EXPECT_NEAR(c.canvasSize({2400, 1080}).x, 1600, 1e-3f);  // a wide phone shows more canvas
}

TEST(UiLayout, AnchorsHoldCornersAndCentreAtEveryAspect) {
    // A 100×50 element at each corner and the centre, 20 reference pixels from the edges.
    struct Case {
        Vec2 anchor, pos;
    } corners[] = {
        {{0, 1}, {20, -20}}, {{1, 1}, {-20, -20}}, {{0, 0}, {20, 20}}, {{1, 0}, {-20, 20}}, {{0.5f, 0.5f}, {0, 0}}};
    // A new world for each screen keeps elements of one size out of the next. The aspects run from
    // 4:3 to 20:9.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{2400, 1080}, Vec2{960, 720}}) {
        UiWorld u;
        u.world.input().setScreenSize(screen);
        std::vector<UiRect*> rects;
        for (const Case& k : corners)
            rects.push_back(u.element("E", k.anchor, k.pos, {100, 50}).getComponent<UiRect>());
        u.ui->layout();
        // The canvas follows the height by default, so at 2400×1080 the scale is 1.5, the margin
        // 30 and the box 150×75.
        const float s = screen.y / 720;
        const float m = 20 * s, w = 100 * s, h = 50 * s;
        // In the order of the corners table: top left, top right, bottom left, bottom right,
        // centre. The two lists are compared by index, so they must change together.
        const UiBox want[] = {{m, m, w, h},
                              {screen.x - m - w, m, w, h},
                              {m, screen.y - m - h, w, h},
                              {screen.x - m - w, screen.y - m - h, w, h},
                              {(screen.x - w) / 2, (screen.y - h) / 2, w, h}};
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const UiBox got = rects[i]->screenRect();
            EXPECT_NEAR(got.x, want[i].x, 1e-3f) << screen.x << " case " << i;
            EXPECT_NEAR(got.y, want[i].y, 1e-3f) << screen.x << " case " << i;
            EXPECT_NEAR(got.w, want[i].w, 1e-3f);
            EXPECT_NEAR(got.h, want[i].h, 1e-3f);
        }
    }
}

TEST(UiLayout, ChildrenHangFromTheirParentAndStretchFillsIt) {
    UiWorld u;
    u.world.input().setScreenSize({2400, 1080});  // scale 1.5
    GameObject& panel = u.element("Panel", {0.5f, 0.5f}, {100, 0}, {400, 200});
    UiRect& corner = *u.element("Corner", {1, 1}, {0, 0}, {40, 40}, &panel).getComponent<UiRect>();
    corner.pivot = {1, 1};
    // For a stretched rectangle the size is added to the parent's. Here -20 at scale 1.5 takes 30
    // pixels off each dimension, which leaves 15 on each side.
    UiRect& fill = *u.element("Fill", {0, 0}, {0, 0}, {-20, -20}, &panel).getComponent<UiRect>();
    fill.stretch = true;
    GameObject& bare = u.world.createObject("NoRect", &panel);  // takes the panel's rectangle
    UiRect& inner = *u.element("Inner", {0, 0}, {0, 0}, {10, 10}, &bare).getComponent<UiRect>();
    inner.pivot = {0, 0};
    UiRect& screenFill = *u.element("Fade", {0, 0}, {0, 0}, {0, 0}).getComponent<UiRect>();
    screenFill.stretch = true;
    u.ui->layout();

    const UiBox p = panel.getComponent<UiRect>()->screenRect();
    // The panel's centre is at 1200 plus 100 × 1.5, and half of its 600×300 box is taken off to
    // reach the top-left corner.
    EXPECT_EQ(p, (UiBox{1200 + 150 - 300, 540 - 150, 600, 300}));
    EXPECT_EQ(corner.screenRect(), (UiBox{p.x + p.w - 60, p.y, 60, 60}));
    EXPECT_EQ(fill.screenRect(), (UiBox{p.x + 15, p.y + 15, p.w - 30, p.h - 30}));
    // The object between has no rectangle of its own, yet its child still lands in the panel's
    // bottom-left corner, 10 × 1.5 = 15 pixels square.
    EXPECT_EQ(inner.screenRect(), (UiBox{p.x, p.y + p.h - 15, 15, 15}));
    EXPECT_EQ(screenFill.screenRect(), (UiBox{0, 0, 2400, 1080}));
}

TEST(UiLayout, TransformScaleAndPositionAnimateTheRectangle) {
    UiWorld u;
    GameObject& banner = u.element("Banner", {0.5f, 0.5f}, {0, 0}, {200, 100});
    UiRect& child = *u.element("Line", {1, 1}, {0, 0}, {20, 10}, &banner).getComponent<UiRect>();
    child.pivot = {1, 1};
    banner.transform().setLocalScale({2, 0.5f, 1});
    banner.transform().setLocalPosition({10, 20, 0});
    u.ui->layout();
    const UiBox b = banner.getComponent<UiRect>()->screenRect();
    // The canvas scale is 1 here. The box becomes 400×50 around its centre, which moves 10 right
    // and 20 up, giving 450, 315 as the top-left corner.
    EXPECT_EQ(b, (UiBox{640 + 10 - 200, 360 - 20 - 25, 400, 50}));
    // The parent's scale reaches the child too: 20×10 becomes 40×5, still held to the top-right
    // corner.
    EXPECT_EQ(child.screenRect(), (UiBox{b.x + b.w - 40, b.y, 40, 5}));
}

TEST(UiLayout, InactiveBranchesAndUncanvassedObjectsAreSkipped) {
    UiWorld u;
    GameObject& page = u.element("Page", {0.5f, 0.5f}, {0, 0}, {100, 100});
    UiRect& inPage = *u.element("InPage", {0.5f, 0.5f}, {0, 0}, {10, 10}, &page).getComponent<UiRect>();
    // Created without a parent, so no canvas stands above it even though it has a rectangle.
    GameObject& loose = u.world.createObject("Loose");
    UiRect& looseRect = loose.addComponent<UiRect>();
    page.setActive(false);
    u.ui->layout();
    // An element that the pass skips keeps its default, empty box. The child was never deactivated
    // itself; its parent's state is enough.
    EXPECT_EQ(inPage.screenRect(), UiBox{});
    EXPECT_EQ(looseRect.screenRect(), UiBox{});
}

TEST(ImageFill, ClampsToTheUnitRange) {
    World w(quiet());
    Image& img = w.createObject("Bar").addComponent<Image>();
    const float cases[][2] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        // A direct write to the field is not clamped, so fill() has to clamp when it reads.
        // setFillAmount() clamps before storing. Both turn a value that is not a number into 0.
        img.fillAmount = c[0];
        EXPECT_EQ(img.fill(), c[1]) << c[0];
        img.setFillAmount(c[0]);
        EXPECT_EQ(img.fillAmount, c[1]) << c[0];
    }
}

}  // namespace
