/*
 * Tests the scripts that keep a side-scrolling backdrop endless: tiles and loose decorations drift
 * left and are put back on the right once out of the camera's view. Each test builds a Sky, a
 * small world with a camera, adds objects, steps fixed frames and compares positions. Row tiles
 * jump by a multiple of their own width, decorations by their width plus the view's, so both are
 * run over several screen shapes. Decorations also roll a random place and size on activation,
 * which some tests overwrite or reseed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "src/scenery/BGScript.h"
#include "src/scenery/RandomBackGround.h"
#include "src/scenery/StarScript.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

/// A world with a main camera on a screen of `screen` pixels whose view spans `halfWidth`
/// units either side (a wide screen shows more than the play area's 16 units).
struct Sky {
    engine::World world;
    engine::Camera* camera = nullptr;

    explicit Sky(Vec2 screen = {1280, 720}, float halfWidth = 8.0f) {
        world.input().setScreenSize(screen);
        world.build([&] {
            auto& o = world.createObject("Main Camera");
            o.transform().setPosition({0, 0, -10});
            camera = &o.addComponent<engine::Camera>();
            camera->halfWidth = halfWidth;
        });
    }
    float left() const { return camera->viewRect().min.x; }
    float right() const { return camera->viewRect().max.x; }

    /// A tile `width` units wide at x, scrolled by `Script`.
    template <class Script>
    Script& tile(float x, float width, float speed) {
        Script* s = nullptr;
        world.build([&] {
            auto& o = world.createObject("Tile");
            o.transform().setPosition({x, 0, 0});
            o.addComponent<engine::SpriteRenderer>().drawSize = Vec2{width, 10.0f};
            s = &o.addComponent<Script>();
            s->speed = speed;
        });
        return *s;
    }
    RandomBackGround& deco(int type, float width, float speed, bool gameScene,
                           std::vector<const engine::Sprite*> looks = {}) {
        RandomBackGround* r = nullptr;
        // The script's fields are filled in after addComponent but inside build, because the roll
        // they steer has already happened when build returns: callers read the rolled position
        // without running a frame.
        world.build([&] {
            auto& o = world.createObject("Deco");
            o.addComponent<engine::SpriteRenderer>().drawSize = Vec2{width, 1.0f};
            r = &o.addComponent<RandomBackGround>();
            r->type = type;
            r->speed = speed;
            r->flagGameScene = gameScene;
            r->sprites = std::move(looks);
        });
        return *r;
    }
};

float x(const engine::Behaviour& b) { return b.transform().position().x; }
void placeX(engine::Behaviour& b, float px) {
    const Vec3 p = b.transform().position();
    b.transform().setPosition({px, p.y, p.z});
}

TEST(ScrollingBackground, WrapsOnceTheRightEdgeHasPassedTheLeftEdgeOfTheView) {
    // Speed 0: only the wrap moves them. The jumps: a row of two, a row of three, and
    // a random object back to just short of the right edge (its width + the view's).
    struct Case {
        const char* what;
        float width, at, expected;
    };
    // The view starts at -8. A 20-wide tile at -17.9 ends at -7.9 and stays; at -18.1 it ends at
    // -8.1 and jumps 2 x 20 to 21.9, or 3 x 20 to 41.9 for a star. The 4-wide object at -10.1
    // jumps 4 + 16 to 9.9, its left edge at 7.9.
    const Case cases[] = {
        {"bg stays", 20, -17.9f, -17.9f},  {"bg jumps", 20, -18.1f, 21.9f}, {"star stays", 20, -17.9f, -17.9f},
        {"star jumps", 20, -18.1f, 41.9f}, {"deco stays", 4, -9.9f, -9.9f}, {"deco jumps", 4, -10.1f, 9.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sky sky;
        engine::Behaviour* b = nullptr;
        if (c.what[0] == 'b') b = &sky.tile<BGScript>(c.at, c.width, 0);
        else if (c.what[0] == 's') b = &sky.tile<StarScript>(c.at, c.width, 0);
        else b = &sky.deco(3, c.width, 0, true);
        // The decoration has just rolled its own place, so the case's x must be set after
        // creation.
        placeX(*b, c.at);
        // Type 3 also rolls a scale of 1.5 to 2, which would widen the object; back at 1 its width
        // is the 4 the case counts on.
        b->transform().setLocalScale({1, 1, 1});
        const float y = b->transform().position().y, z = b->transform().position().z;
        sky.world.frame(kDt);
        EXPECT_NEAR(x(*b), c.expected, 1e-4f);
        EXPECT_EQ(b->transform().position().y, y);
        EXPECT_EQ(b->transform().position().z, z);
    }
}

/// The screens a phone or a window may have, with the view a camera fitted to the play area
/// shows on them (never less than 16 units across; more on wide screens).
struct Aspect {
    const char* name;
    Vec2 screen;
    // The view is 16 units across up to 16:9 and grows with wider screens: 2340 x 1080 is 1.21875
    // times as wide as 16:9, so its half width is 8 x 1.21875 = 9.75.
    float halfWidth;
};
const Aspect kAspects[] = {
    {"4:3", {1024, 768}, 8.0f},      {"16:10", {1280, 800}, 8.0f},  {"16:9", {1280, 720}, 8.0f},
    {"19.5:9", {2340, 1080}, 9.75f}, {"20:9", {2400, 1080}, 10.0f}, {"21:9", {2520, 1080}, 10.5f},
};

TEST(ScrollingBackground, RowsCoverTheWholeViewAndNeverJumpInsideItAtEveryAspect) {
    // The game's rows: two far tiles 32 units wide, three star tiles 16 wide, edge to edge.
    for (const Aspect& a : kAspects) {
        SCOPED_TRACE(a.name);
        Sky sky(a.screen, a.halfWidth);
        struct Row {
            std::vector<engine::Behaviour*> tiles;
            float width;
        };
        // A row must span the view even while one of its tiles is out of sight: 32 units then
        // remain of either row, against a view of at most 21.
        Row far{{}, 32}, stars{{}, 16};
        // Laid from the view's left edge, as the scenes lay them.
        for (int i = 0; i < 2; ++i) far.tiles.push_back(&sky.tile<BGScript>(sky.left() + 16.0f + i * 32.0f, 32, 1.5f));
        for (int i = 0; i < 3; ++i)
            stars.tiles.push_back(&sky.tile<StarScript>(sky.left() + 8.0f + i * 16.0f, 16, 1.0f));
        // Ninety seconds bring several jumps in each row: the far row drifts 135 units and wraps a
        // tile every 32, the stars drift 90 and wrap one every 16.
        for (int frame = 0; frame < 60 * 90; ++frame) {
            std::vector<float> before;
            for (Row* row : {&far, &stars})
                for (auto* t : row->tiles) before.push_back(x(*t));
            sky.world.frame(kDt);
            std::size_t i = 0;
            for (Row* row : {&far, &stars}) {
                float lo = 1e9f, hi = -1e9f;
                for (auto* t : row->tiles) {
                    const float was = before[i++], now = x(*t);
                    if (now > was) {  // it jumped: from wholly left of the view to wholly right of it
                        // The position after the previous frame is tested, so the tile must
                        // already have been out of view before the frame in which it jumps.
                        ASSERT_LT(was + row->width * 0.5f, sky.left() + 1e-3f) << "frame " << frame;
                        ASSERT_GE(now - row->width * 0.5f, sky.right()) << "frame " << frame;
                    }
                    lo = std::min(lo, now - row->width * 0.5f);
                    hi = std::max(hi, now + row->width * 0.5f);
                }
                ASSERT_LE(lo, sky.left()) << "frame " << frame;
                ASSERT_GE(hi, sky.right()) << "frame " << frame;
            }
        }
    }
}

TEST(ScrollingBackground, ADriftingObjectComesBackJustShortOfTheRightEdgeAtEveryAspect) {
    for (const Aspect& a : kAspects) {
        SCOPED_TRACE(a.name);
        Sky sky(a.screen, a.halfWidth);
        RandomBackGround& r = sky.deco(4, 3.0f, 2.0f, true);
        int jumps = 0;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            const float was = x(r);
            sky.world.frame(kDt);
            // Type 4 rolls a scale of 0.5 to 1, so the width is read from the renderer and not
            // taken to be 3.
            const float w = r.spriteRenderer->bounds().width();
            if (x(r) > was) {
                ++jumps;
                const float moved = was - 2.0f * kDt;  // where it was when it wrapped
                EXPECT_LT(moved + w * 0.5f, sky.left());
                EXPECT_GE(was + w * 0.5f, sky.left());  // and not a frame earlier
                EXPECT_LT(x(r) - w * 0.5f, sky.right());
                // The jump is exactly the width plus the view, so the object lands as far short of
                // the right edge as it had overshot the left one, at most one step of 2/60 unit.
                EXPECT_GT(x(r) - w * 0.5f, sky.right() - 2.0f * kDt - 1e-3f);
            }
        }
        EXPECT_GE(jumps, 1);
    }
}

TEST(RandomBackGround, EachTypeLandsInItsRangesAndMovesItsOwnWay) {
    struct Case {
        int type;
        float xMin, xMax, yMin, yMax, z, sMin, sMax;
        bool uniform;
        float turn;  // degrees per second
        bool scrolls;
    };
    const Case cases[] = {
        {0, -5, 5, -2, 2, 0, 2, 3, true, 1, false},
        {1, -5, 5, -2, 2, 0, 0.7f, 1.3f, true, 3, false},
        {2, -2.5f, 2.5f, -3.6f, -3.6f, 1, 0.7f, 1, false, 0, true},
        {3, -8, 8, -4, -3.8f, 0, 1.5f, 2, true, 0, true},
        {4, -8, 8, -2, 0, 0, 0.5f, 1, true, 0, true},
        {5, -8, 8, -4, -3.5f, 0, 0.8f, 1.5f, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (int roll = 0; roll < 20; ++roll) {
            Sky sky;
            // Reseeding has to come before deco, which rolls at once; a seed per roll varies the
            // draws and keeps them repeatable.
            sky.world.random().reseed(100 + roll);
            RandomBackGround& r = sky.deco(c.type, 0.5f, 1.0f, true);
            const Vec3 p = r.transform().position(), s = r.transform().localScale();
            EXPECT_GE(p.x, c.xMin);
            EXPECT_LE(p.x, c.xMax);
            EXPECT_GE(p.y, c.yMin);
            EXPECT_LE(p.y, c.yMax);
            EXPECT_EQ(p.z, c.z);
            EXPECT_GE(s.x, c.sMin);
            EXPECT_LE(s.x, c.sMax);
            EXPECT_EQ(s.y, c.uniform ? s.x : 1.0f);
            EXPECT_EQ(s.z, c.uniform ? s.x : 1.0f);
            // Motion is checked on the first roll alone. Another seed might start a scrolling
            // object so near the left edge that it wraps within the second, and p.x - 1 would no
            // longer hold.
            if (roll) continue;
            for (int i = 0; i < 60; ++i) sky.world.frame(kDt);
            EXPECT_NEAR(r.transform().rotation(), c.turn, 1e-3f);
            EXPECT_NEAR(x(r), c.scrolls ? p.x - 1.0f : p.x, 1e-3f);
        }
    }
}

TEST(RandomBackGround, OnlyTheGameSceneScrollsButEveryActivationRerolls) {
    // Blank sprites will do since looks are compared by address; declared before the Sky, they are
    // destroyed after it.
    const engine::Sprite looks[3]{};
    std::vector<const engine::Sprite*> set{&looks[0], &looks[1], &looks[2]};
    Sky sky;
    RandomBackGround& r = sky.deco(3, 2.0f, 1.0f, false, set);
    // Type 1 turns in place, so it shows that the scene flag holds back scrolling and not turning.
    RandomBackGround& turner = sky.deco(1, 2.0f, 1.0f, false, set);
    const Vec3 at = r.transform().position();
    for (int i = 0; i < 60; ++i) sky.world.frame(kDt);
    EXPECT_EQ(r.transform().position(), at);
    EXPECT_NEAR(turner.transform().rotation(), 3.0f, 1e-3f);

    // Re-rolls: a new place and size (and, over a few tries, a new look).
    bool newLook = false;
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = r.transform().position();
        const engine::Sprite* look = r.spriteRenderer->sprite;
        r.gameObject().setActive(false);
        r.gameObject().setActive(true);
        EXPECT_NE(r.transform().position(), p);
        // With three looks a roll may repeat the last one, so one change over the eight tries is
        // enough, whereas the place must differ each time.
        newLook |= r.spriteRenderer->sprite != look;
        EXPECT_TRUE(std::find(set.begin(), set.end(), r.spriteRenderer->sprite) != set.end());
    }
    EXPECT_TRUE(newLook);
}

TEST(RandomBackGround, AnUnknownTypeKeepsItsEditorLookAndPlaceAndStaysStill) {
    for (int type : {6, -1}) {
        Sky sky;
        RandomBackGround* r = nullptr;
        sky.world.build([&] {
            auto& o = sky.world.createObject("Deco");
            o.transform().setPosition({1, 2, 3});
            o.addComponent<engine::SpriteRenderer>().drawSize = Vec2{1, 1};
            r = &o.addComponent<RandomBackGround>();
            r->type = type;
            r->speed = 5;
            r->flagGameScene = true;
        });
        for (int i = 0; i < 30; ++i) sky.world.frame(kDt);
        // Scrolling at speed 5 for half a second would have taken x from 1 to -1.5.
        EXPECT_EQ(r->transform().position(), (Vec3{1, 2, 3}));
        EXPECT_EQ(r->transform().localScale(), (Vec3{1, 1, 1}));
        EXPECT_EQ(r->transform().rotation(), 0.0f);
    }
}

TEST(RandomBackGround, NoLooksToChooseFromStillPlacesItAndDoesNotCrash) {
    Sky sky;
    RandomBackGround& r = sky.deco(4, 1.0f, 1.0f, true);
    EXPECT_EQ(r.spriteRenderer->sprite, nullptr);
    EXPECT_GE(r.transform().localScale().x, 0.5f);
}

}  // namespace
