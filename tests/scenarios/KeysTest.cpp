// The game played by keys and a gamepad in one world: steering through the keys' own drag,
// the bomb and pause keys, a finger that takes over, and the panels walked by the focus.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"

namespace {

// Plays real scenes frame by frame through simulated keys, pad and finger, then reads back the
// ship, the clock and the UI focus. Every test case builds its own world with the same seed, loads
// a scene and steps it once before the first input. Input stays down until it is released, so a
// test either taps a key over two frames or holds it through a run. The ship is reached through
// GameManager's static instance, so it can be asked for only once a game scene is loaded.
constexpr float kDt = 1.0f / 60.0f;

class Keys {
public:
    explicit Keys(const char* scene = "GameScene") {
        engine::World::Options options;
        options.seed = 5;
        options.quietLog = true;
        world = std::make_unique<engine::World>(options);
        engine::SceneRegistry::registerAll(*world);
        EXPECT_TRUE(world->loadSceneNow(scene));
        frame();
    }
    engine::Input& in() const { return world->input(); }
    engine::UiSystem& ui() const { return *world->module<engine::UiSystem>(); }
    PlayerScript& ship() const { return *GameManager::instance->player->getComponent<PlayerScript>(); }
    engine::Vec3 at() const { return ship().transform().position(); }
    // Gives an empty string when nothing has the focus, so a failed check prints a readable
    // mismatch.
    std::string focus() const { return ui().focused() ? ui().focused()->operation : ""; }
    void frame() { world->frame(kDt); }
    void run(double seconds) {
        // Rounded, not truncated: kDt as a float is slightly above 1/60, so 0.5 / kDt is about
        // 29.999998 and a plain cast would run 29 frames instead of 30.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) frame();
    }
    /// A key pressed for one frame and let go.
    void tap(const char* key) {
        in().keyDown(key);
        frame();
        // The release gets a frame of its own, so two taps of the same key in a row are two
        // separate presses.
        in().keyUp(key);
        frame();
    }

    std::unique_ptr<engine::World> world;
};

TEST(Keys, ArrowsWasdPadAndStickSteerTheShipAtASteadySpeed) {
    const struct {
        const char* what;
        std::function<void(engine::Input&)> hold;
        // Expected direction as a unit vector with y up. The stick's axis runs the other way, so
        // lefty at +1 expects {0, -1}; a diagonal expects 0.7071 on each axis, no faster than a
        // straight line.
        engine::Vec2 way;
    } cases[] = {
        {"Right", [](engine::Input& i) { i.keyDown("Right"); }, {1, 0}},
        {"W", [](engine::Input& i) { i.keyDown("W"); }, {0, 1}},
        {"Down and Left", [](engine::Input& i) { i.keyDown("Down"), i.keyDown("Left"); }, {-0.7071f, -0.7071f}},
        {"d-pad up", [](engine::Input& i) { i.padButton("dpup", true); }, {0, 1}},
        {"stick right", [](engine::Input& i) { i.padAxis("leftx", 1.0f); }, {1, 0}},
        {"stick down", [](engine::Input& i) { i.padAxis("lefty", 1.0f); }, {0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Keys g;
        g.run(0.5);
        const engine::Vec3 from = g.at();
        c.hold(g.in());
        g.run(0.25);
        const engine::Vec3 mid = g.at();
        g.run(0.25);
        const engine::Vec3 to = g.at();
        // Only the second quarter second is measured, after the speed has built up: 9 * 0.25 is
        // 2.25 units along one axis, or about 1.59 on each axis of the diagonal.
        const engine::Vec2 moved{to.x - mid.x, to.y - mid.y};
        // Full speed once under way: 9 units a second, in the asked direction.
        EXPECT_NEAR(moved.x, c.way.x * 9.0f * 0.25f, 0.2f);
        EXPECT_NEAR(moved.y, c.way.y * 9.0f * 0.25f, 0.2f);
        // A little acceleration: the first quarter second covers less than full speed would.
        const float first = std::hypot(mid.x - from.x, mid.y - from.y);
        // The first quarter must cover between 1 and 2.15 units: less would be a sluggish start,
        // more would be full speed from the first frame. The length is used so that one pair of
        // bounds fits every direction.
        EXPECT_GT(first, 1.0f);
        EXPECT_LT(first, 9.0f * 0.25f - 0.1f);
        g.in().releaseKeysAndPad();
        g.run(0.2);
        // The ship may still glide for the 0.2 s before this reading. After it the comparison is
        // exact, so even a slow creep fails.
        const engine::Vec3 rest = g.at();
        g.run(0.2);
        EXPECT_EQ(g.at().x, rest.x) << "let go, the ship rests";
        EXPECT_EQ(g.at().y, rest.y);
    }
}

TEST(Keys, TheShipStopsAtThePlayAreasEdgeAndAFingerTakesOverFromTheKeys) {
    Keys g;
    g.run(0.3);
    g.in().keyDown("Up");
    // Two seconds at full speed would be about 18 units, far beyond the limit checked below, so
    // the ship is surely at the edge by now.
    g.run(2.0);
    const float top = g.at().y;
    EXPECT_GT(top, 3.0f);
    EXPECT_LT(top, 4.3f) << "held against the edge, the ship stays in the play area";
    // A finger goes down while Up is still held: the finger steers, the keys wait.
    g.in().fingerDown(7, {640, 360});
    g.frame();
    g.frame();
    // Read after two frames with the finger down but still, so the later checks measure the drag
    // alone and not the touch itself.
    const engine::Vec3 before = g.at();
    // Screen y grows downward while world y grows upward: 200 pixels more here must lower the
    // ship's y.
    g.in().fingerMove(7, {640, 560});
    g.run(0.5);
    EXPECT_LT(g.at().y, before.y - 1.5f) << "the finger drags the ship down against the held key";
    g.in().fingerUp(7);
    // Up was never released, so the keys must resume from the held state without a new press.
    g.run(0.8);
    EXPECT_GT(g.at().y, before.y - 0.5f) << "lifted, the keys steer again";
}

TEST(Keys, SpaceXAndPadABombWhilePAndStartPause) {
    const struct {
        const char* what;
        std::function<void(engine::Input&)> press;
    } bombs[] = {
        {"Space", [](engine::Input& i) { i.keyDown("Space"); }},
        {"X", [](engine::Input& i) { i.keyDown("X"); }},
        {"pad A", [](engine::Input& i) { i.padButton("a", true); }},
    };
    for (const auto& b : bombs) {
        SCOPED_TRACE(b.what);
        Keys g;
        g.run(0.5);
        ASSERT_EQ(g.ship().boomCount, 3);
        b.press(g.in());
        // The button stays down for six frames, so a count of exactly 2 also shows that holding it
        // spends one bomb and not one each frame.
        g.run(0.1);
        EXPECT_EQ(g.ship().boomCount, 2);
        EXPECT_TRUE(g.world->find("BombEffect")) << "the bomb's flash shows";
    }
    for (const char* pauseKey : {"P", "start"}) {
        SCOPED_TRACE(pauseKey);
        Keys g;
        g.run(0.5);
        auto press = [&] {
            // Compared as a std::string because == on two char pointers would compare addresses,
            // not text.
            if (std::string(pauseKey) == "P") g.in().keyDown("P");
            else g.in().padButton("start", true);
            g.frame();
            g.in().releaseKeysAndPad();
            g.frame();
        };
        press();
        EXPECT_EQ(g.world->time().timeScale(), 0.0f) << "paused behind the menu";
        EXPECT_EQ(g.focus(), "GameContinue") << "the menu's first control has the focus";
        // Frames still run at time scale 0, so the menu can take the key. Space is then still held
        // once play resumes, and the unchanged bomb count shows that the same press does not carry
        // over into the game.
        g.in().keyDown("Space");
        g.run(0.1);
        EXPECT_EQ(g.ship().boomCount, 3) << "Space takes the focused control, it does not bomb";
        EXPECT_EQ(g.world->time().timeScale(), 1.0f) << "CONTINUE, taken by Space, plays on";
    }
}

TEST(Keys, TheTitleAndItsSettingsAreWalkedByKeys) {
    Keys g("IntroScene");
    EXPECT_EQ(g.focus(), "ButtonStart") << "the title opens with START";
    EXPECT_FALSE(g.ui().focusRingShown()) << "no ring until a key is used";
    g.tap("Down");
    EXPECT_EQ(g.focus(), "GameConfig") << "SETTINGS lies under START";
    EXPECT_TRUE(g.ui().focusRingShown());
    g.tap("Left");
    EXPECT_EQ(g.focus(), "ButtonInit");
    g.tap("Right");
    g.tap("Right");
    EXPECT_EQ(g.focus(), "ButtonScores");
    g.tap("Right");
    EXPECT_EQ(g.focus(), "ButtonQuit");
    // Two steps back from ButtonQuit pass ButtonScores and land on GameConfig, which Return then
    // takes.
    g.tap("Left");
    g.tap("Left");
    g.tap("Return");
    EXPECT_EQ(g.focus(), "DoBGMOn") << "the settings page opens on its first control";
    // Down the ON column: the wide button under the rows comes before the row of buttons.
    for (const char* next : {"DoSoundOn", "DoVibrationOn", "OptionsOpen", "SaveReplay"}) {
        g.tap("Down");
        EXPECT_EQ(g.focus(), next);
    }
    g.tap("Right");
    EXPECT_EQ(g.focus(), "ConfigOK");
    // Four steps retrace OptionsOpen, DoVibrationOn and DoSoundOn to DoBGMOn; SaveReplay is not on
    // the way up from ConfigOK.
    for (int i = 0; i < 4; ++i) g.tap("Up");
    EXPECT_EQ(g.focus(), "DoBGMOn") << "up from OK, by the wide button, to the top row";
    // Tab walks the page in order and comes round again.
    std::string seen = g.focus();
    int steps = 0;
    // The tap that returns to the start is not counted, so a round of n controls ends with steps
    // at n - 1. Reaching 40 means the focus never came round.
    for (; steps < 40; ++steps) {
        g.tap("Tab");
        if (g.focus() == seen) break;
    }
    EXPECT_GT(steps, 5) << "every setting and button takes the focus in turn";
    EXPECT_LT(steps, 40);
    // Shift goes down before Tab and up after it, so it is held for both frames of the tap.
    g.in().keyDown("Left Shift");
    g.tap("Tab");
    g.in().keyUp("Left Shift");
    g.frame();
    const std::string last = g.focus();
    EXPECT_NE(last, seen) << "Shift+Tab goes back";
    g.in().fingerDown(3, {5, 5});
    g.frame();
    EXPECT_FALSE(g.ui().focusRingShown()) << "a touch hides the ring";
    g.in().fingerUp(3);
    g.frame();
    // OK goes back to the title, where START has the focus again and Return starts a game.
    while (g.focus() != "ConfigOK") g.tap("Tab");
    g.tap("Return");
    EXPECT_EQ(g.focus(), "ButtonStart");
    g.in().padButton("a", true);
    g.frame();
    g.frame();
    EXPECT_EQ(g.world->sceneName(), "GameScene") << "the pad's A takes START";
}

}  // namespace
