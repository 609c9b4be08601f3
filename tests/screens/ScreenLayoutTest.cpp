// Every panel of the title and ending screens, and of the game's own menu, result and reward
// panels, on every screen shape a phone or a window may have: each control is on the screen,
// big enough for a thumb and clear of the others, and no two texts overlap.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "src/game/GameManager.h"
#include "src/shared/GlobalData.h"

namespace {

using engine::UiBox;
using engine::Vec2;

// Layouts are checked by geometry: a world is opened at a given screen size and brought to a
// panel, its visible controls, texts and cards are gathered as boxes in screen pixels, and the
// boxes are compared in pairs. Two further tests turn world sprites into the same kind of box, so
// that a health bar, a planet or debris can be held against the interface. The comparison is
// strict, so boxes that merely share an edge do not overlap: one from 0 to 100 and one starting at
// 100 are clear of each other.
bool overlap(const UiBox& a, const UiBox& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A snapshot of one layout. The boxes are copies, but the object pointers are borrowed from the
// world, so it must not outlive that world. Index i means the same control in `controls` and
// `controlObjects`, which is why both are filled together.
struct Shown {
    std::vector<std::pair<std::string, UiBox>> controls, texts;
    /// Each control's object, beside `controls`.
    std::vector<engine::GameObject*> controlObjects;
    /// The backdrop cards and the panels they stand for.
    std::vector<std::pair<engine::GameObject*, UiBox>> cards;
};

// The walk starts at the object itself, so a root counts as within itself; running out of parents
// gives false.
bool within(const engine::GameObject* o, const engine::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

/// The controls a tap reaches and the non-empty texts under the objects named `roots`, laid
/// out for the screen's size.
Shown shown(engine::World& w, const std::vector<const char*>& roots = {"Canvas"}) {
    auto& ui = engine::ensureUi(w);
    // Layout comes first, because the hit test and the rectangles read below depend on the current
    // screen size.
    ui.layout();
    Shown s;
    // An explicit stack walks the tree depth first. Roots must not lie inside one another: an
    // object reached twice would be listed twice and then be found overlapping itself.
    std::vector<engine::GameObject*> stack;
    for (const char* name : roots) {
        engine::GameObject* root = w.find(name);
        // A root that is not found is skipped, which is why the callers assert the expected panel
        // before they check it.
        if (!root) continue;
        stack.push_back(root);
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            // Children go on the stack before the object's own rectangle is looked at, so one
            // without a UiRect still has its subtree visited. An inactive child is dropped with
            // all that hangs below it.
            for (engine::GameObject* c : o->children())
                if (c->activeInHierarchy()) stack.push_back(c);
            auto* rect = o->getComponent<engine::UiRect>();
            if (!rect) continue;
            auto* control = o->getComponent<engine::Selectable>();
            // The control must be what a tap at its centre hits. One lying under an open menu is
            // left out and so is not reported as overlapping the menu's controls.
            if (control && ui.hitTest(rect->screenRect().center()).control == control) {
                s.controls.emplace_back(o->name(), rect->screenRect());
                s.controlObjects.push_back(o);
            }
            // A card is filed under its parent, the panel, so that the panel's own controls can be
            // told from foreign ones later.
            if (o->name() == "Card") s.cards.emplace_back(o->parent(), rect->screenRect());
            // A caption belongs to its control; the control's own box is what counts.
            auto* t = o->getComponent<engine::Text>();
            if (t && !t->text().empty() && !(o->parent() && o->parent()->getComponent<engine::Selectable>()))
                s.texts.emplace_back(o->name(), rect->screenRect());
        }
    }
    return s;
}

// Each control is held against the screen's edges, the smallest size, the other controls, the
// texts and the cards of other panels; then the texts are compared with one another. Failures are
// expectations, so one call reports them all, under a trace line naming panel and screen size.
void check(engine::World& w, Vec2 screen, const std::string& what, const std::vector<const char*>& roots = {"Canvas"}) {
    SCOPED_TRACE(what + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    const Shown s = shown(w, roots);
    // Dividing by the factor turns pixels back into canvas units, so the limit of 48 grows with
    // the screen: at a factor of 1.5 a control needs 72 pixels.
    const float scale = w.find("Canvas")->getComponent<engine::Canvas>()->scaleFactor(screen);
    // With nothing gathered the loops below would pass without comparing anything, so at least one
    // text is demanded.
    EXPECT_FALSE(s.texts.empty());
    for (std::size_t i = 0; i < s.controls.size(); ++i) {
        const auto& [name, box] = s.controls[i];
        EXPECT_GE(box.x, 0) << name;
        EXPECT_GE(box.y, 0) << name;
        // The half pixel allows for rounding when the canvas is scaled; the same slack is given at
        // the bottom and to the texts' right edge.
        EXPECT_LE(box.x + box.w, screen.x + 0.5f) << name;
        EXPECT_LE(box.y + box.h, screen.y + 0.5f) << name;
        EXPECT_GE(box.h / scale, 48.0f) << name << " is too small for a thumb";
        EXPECT_GE(box.w / scale, 48.0f) << name << " is too small for a thumb";
        // Starting at i + 1 compares each pair once and keeps a control from being compared with
        // itself.
        for (std::size_t j = i + 1; j < s.controls.size(); ++j)
            EXPECT_FALSE(overlap(box, s.controls[j].second)) << name << " and " << s.controls[j].first;
        for (const auto& [text, tbox] : s.texts) EXPECT_FALSE(overlap(box, tbox)) << name << " and " << text;
        // A control of another panel never sits on a card (the pause control on the menu's).
        for (const auto& [panel, cbox] : s.cards) {
            // A panel's controls are meant to sit on its own card, so those pairs are passed over.
            if (within(s.controlObjects[i], panel)) continue;
            EXPECT_FALSE(overlap(box, cbox)) << name << " on the card of " << panel->name();
        }
    }
    for (std::size_t i = 0; i < s.texts.size(); ++i) {
        const auto& [name, box] = s.texts[i];
        EXPECT_GE(box.x, 0) << name;
        // Texts are held to the left and right edges, where a long line would run out.
        EXPECT_LE(box.x + box.w, screen.x + 0.5f) << name;
        for (std::size_t j = i + 1; j < s.texts.size(); ++j)
            EXPECT_FALSE(overlap(box, s.texts[j].second)) << name << " and " << s.texts[j].first;
    }
}

/// A scene on a screen of `screen` pixels, run `seconds`, with the controls of `presses`;
/// `chooser` as on a browser page, where the player can choose a replay file.
std::unique_ptr<engine::World> open(const char* scene, Vec2 screen, const std::vector<const char*>& presses,
                                    double seconds, bool chooser = false) {
    engine::World::Options options;
    options.quietLog = true;
    options.replayChooser = chooser;
    auto w = std::make_unique<engine::World>(options);
    // The screen size is set before the scene loads, so that the scene starts with the shape under
    // test.
    w->input().setScreenSize(screen);
    engine::SceneRegistry::registerAll(*w);
    // The record goes into the store before the load, so the scene can show it from its first
    // frame.
    w->prefs().setFloat("BestScore", 987654321.0f);  // the longest record line
    w->prefs().setInt("BestStage", 998);
    EXPECT_TRUE(w->loadSceneNow(scene));
    for (int i = 0; i < seconds * 60; ++i) w->frame(1.0f / 60.0f);
    // A frame follows each press because a later press may need what the earlier one opened:
    // ConfigInit is pressed on the panel that GameConfig brings.
    for (const char* op : presses) {
        w->input().pressOperation(op);
        w->frame(1.0f / 60.0f);
    }
    // Presses on the ending screen get up to 90 more frames, 1.5 seconds, when the reward's title
    // is not there yet; other scenes return at once.
    if (w->find("RewardTitle") == nullptr && w->sceneName() == "EndScene" && !presses.empty())
        for (int i = 0; i < 90; ++i) w->frame(1.0f / 60.0f);  // the advertisement, then its panel
    return w;
}

// 4:3 to 21:9 (and beyond, as some phones are); the portrait band is 4:3 too.
const Vec2 kScreens[] = {{1024, 768}, {1280, 720}, {1280, 800}, {2340, 1080}, {2400, 1080}, {2520, 1080}, {3200, 1080}};

TEST(ScreenLayout, EveryPanelFitsAndStaysTappableOnEveryShape) {
    struct Panel {
        const char* what;
        const char* scene;
        std::vector<const char*> presses;
        // How long the scene runs before the first press: 0.1 is 6 frames, 3.2 is 192, which the
        // ending screen needs before its menu is up.
        double seconds;
        const char* panel;  // the panel that must be showing
        bool chooser = false;  // a browser page's, with WATCH REPLAY
    };
    const Panel panels[] = {
        {"title menu", "IntroScene", {}, 0.1, "MainMenuSet"},
        {"settings", "IntroScene", {"GameConfig"}, 0.1, "ConfigMenuSet"},
        {"settings in a browser", "IntroScene", {"GameConfig"}, 0.1, "ConfigMenuSet", true},
        {"reset question", "IntroScene", {"GameConfig", "ConfigInit"}, 0.1, "InitMenuSet"},
        {"accessibility options", "IntroScene", {"GameConfig", "OptionsOpen"}, 0.1, "OptionsMenuSet"},
        {"ending menu", "EndScene", {}, 3.2, "EndMenu"},
        {"reward panel", "EndScene", {"UserChoseToWatchAd"}, 3.2, "RewardMenu"},
    };
    // Seven shapes by seven panels make 49 worlds, each opened afresh so that no press or setting
    // carries over.
    for (const Vec2 screen : kScreens)
        for (const Panel& p : panels) {
            auto w = open(p.scene, screen, p.presses, p.seconds, p.chooser);
            // If a press failed to open its panel, the checks would measure another one, so this
            // stops the test first.
            ASSERT_NE(w->find(p.panel), nullptr) << p.what;
            // The comparison works both ways: the control must be there with a chooser and must be
            // missing without one.
            EXPECT_EQ(w->find("WatchReplayButton") != nullptr, p.chooser) << p.what;
            check(*w, screen, p.what);
        }
}

TEST(ScreenLayout, TheGamesMenuAndPanelsFitAndStayTappableOnEveryShape) {
    struct Panel {
        const char* what;
        std::vector<const char*> presses;
        // Runs after the presses, on the opened world; left empty where presses alone bring the
        // panel.
        std::function<void(engine::World&)> setup;  // what brings the panel
        const char* panel;  // the panel that must be showing
        std::vector<const char*> roots;  // what is on screen with it
        bool chooser = false;  // a browser page's, with WATCH REPLAY
    };
    // Builds a setup step for the table. The inner function copies both flags, since it is called
    // long after this one has returned.
    const auto stageCleared = [](bool coolDown, bool reward) {
        return [=](engine::World& w) {
            // The instance is looked up when the step runs, because the world it serves does not
            // exist while the table is built.
            GlobalData& data = *GlobalData::instance;
            data.hitEnemyNum = 99999;  // the longest lines
            data.allEnemyNum = 99999;
            data.stageScore = 987654321;
            // This flag picks the result panel: set, the table expects achieveMenuNoAd; clear,
            // achieveMenu.
            data.flagAdCoolTime = coolDown;
            GameManager::instance->stage = 998;
            // The figures above are filled in before the stage ends, so that the result lines are
            // made from them. The 6.1 seconds that follow, 366 frames, give the panel time to
            // appear.
            GameManager::instance->StageEndDo();
            for (int i = 0; i < 6.1 * 60; ++i) w.frame(1.0f / 60.0f);
            if (!reward) return;
            // The outcome is queued before the press that starts the advertisement; 72 frames
            // later the reward panel should be up.
            w.input().queueAdOutcome("earn");
            w.input().pressOperation("UserChoseToWatchAd");
            for (int i = 0; i < 1.2 * 60; ++i) w.frame(1.0f / 60.0f);
        };
    };
    // The parts of the play screen, used where no menu is open. Named one by one, they keep
    // anything else on the canvas out of the check.
    const std::vector<const char*> hud{"PauseButton", "BoomButton", "ScoreText", "StageText", "PausedHint"};
    const Panel panels[] = {
        {"play", {}, {}, "PauseButton", hud},
        {"menu", {"MenuActive"}, {}, "MainMenuSet", {"menuSet", "PauseButton"}},
        {"menu settings", {"MenuActive", "GameConfig"}, {}, "ConfigMenuSet", {"menuSet", "PauseButton"}},
        {"menu settings in a browser",
         {"MenuActive", "GameConfig"},
         {},
         "ConfigMenuSet",
         {"menuSet", "PauseButton"},
         true},
        {"menu accessibility options",
         {"MenuActive", "GameConfig", "OptionsOpen"},
         {},
         "OptionsMenuSet",
         {"menuSet", "PauseButton"}},
        {"menu reset question",
         {"MenuActive", "GameConfig", "ConfigInit"},
         {},
         "InitMenuSet",
         {"menuSet", "PauseButton"}},
        {"frozen after a save", {"MenuActive", "ButtonSave"}, {}, "PausedHint", hud},
        {"result panel", {}, stageCleared(false, false), "achieveMenu", {"achieveText", "achieveMenu", "PauseButton"}},
        {"reduced result panel",
         {},
         stageCleared(true, false),
         "achieveMenuNoAd",
         {"achieveText", "achieveMenuNoAd", "PauseButton", "PausedHint"}},
        {"reward panel", {}, stageCleared(false, true), "RewardMenu", {"RewardTitle", "RewardMenu", "PauseButton"}},
    };
    // Seven shapes by ten panels, again with a fresh world for each pair.
    for (const Vec2 screen : kScreens)
        for (const Panel& p : panels) {
            auto w = open("GameScene", screen, p.presses, 0.1, p.chooser);
            // Calling an empty std::function throws, so rows without a setup are passed over here.
            if (p.setup) p.setup(*w);
            ASSERT_NE(w->find(p.panel), nullptr) << p.what;
            EXPECT_EQ(w->find("WatchReplayButton") != nullptr, p.chooser) << p.what;
            check(*w, screen, p.what, p.roots);
        }
}

/// The screen rectangle of a sprite with a draw size.
UiBox spriteBox(engine::World& w, engine::GameObject& o) {
    // The draw size is optional and is read directly, so the sprite must have one. Position and
    // draw size alone make the box.
    const auto* sprite = o.getComponent<engine::SpriteRenderer>();
    const engine::Camera* camera = engine::Camera::main(w);
    const engine::Vec3 c = o.transform().position();
    const Vec2 half = *sprite->drawSize * 0.5f;
    // World y grows upward and screen y downward, so the upper left corner takes +half.y. Swapped,
    // the height would come out negative and the overlap test would mislead.
    const Vec2 a = camera->worldToScreenPoint({c.x - half.x, c.y + half.y, 0});
    const Vec2 b = camera->worldToScreenPoint({c.x + half.x, c.y - half.y, 0});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

TEST(ScreenLayout, TheStationsHealthBarStaysClearOfTheHudAtItsHighest) {
    for (const Vec2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        auto w = open("GameScene", screen, {}, 0.1);
        GameManager& gm = *GameManager::instance;
        engine::GameObject& station = *gm.enemyStation;
        station.setActive(true);
        engine::GameObject* bar = nullptr;
        // The bar is searched among the station's own children, since it may still be inactive; it
        // is switched on below.
        for (engine::GameObject* c : station.children())
            if (c->name() == "HealthBar") bar = c;
        ASSERT_NE(bar, nullptr);
        bar->setActive(true);
        // As high and as far right as the view allows: where the pause control is.
        const engine::Camera* camera = engine::Camera::main(*w);
        // The third value is the distance from the camera to the plane z = 0: a camera at z = -10
        // gives 10. On a screen 1280 wide the point lies at pixel 1024 on the top edge.
        const engine::Vec3 corner =
            camera->screenToWorldPoint({screen.x * 0.8f, 0.0f, -camera->transform().position().z});
        station.transform().setPosition({corner.x, corner.y, 0});
        // A frame passes between the move and the measuring, so that the bar can be placed for the
        // station's new position.
        w->frame(1.0f / 60.0f);
        engine::GameObject* frame = nullptr;
        for (engine::GameObject* c : bar->children())
            if (c->name() == "HealthBarFrame") frame = c;
        ASSERT_NE(frame, nullptr);
        const UiBox box = spriteBox(*w, *frame);
        // The interface is laid out anew before its rectangles are compared with the bar.
        engine::ensureUi(*w).layout();
        for (const char* hud : {"PauseButton", "ScoreText", "StageText"}) {
            engine::GameObject* o = w->find(hud);
            ASSERT_NE(o, nullptr) << hud;
            EXPECT_FALSE(overlap(box, o->getComponent<engine::UiRect>()->screenRect())) << "the bar and " << hud;
        }
        for (engine::Image* icon : gm.lifeImage)
            EXPECT_FALSE(overlap(box, icon->gameObject().getComponent<engine::UiRect>()->screenRect()));
        // The station itself stands on the top edge, so the bar must have been kept from rising
        // past it.
        EXPECT_GE(box.y, 0) << "on the screen";
    }
}

TEST(ScreenLayout, NoPlanetOrDebrisDrawsOverTheTitlesOrTheEndingScreensTextsAndControls) {
    struct Screen {
        const char* scene;
        double seconds;
        const char* panel;
    };
    // Seven shapes, two scenes and four seeds make 56 worlds; the seeds vary what the scenes place
    // at random.
    for (const Vec2 screen : kScreens)
        for (const Screen sc : {Screen{"IntroScene", 0.1, "MainMenuSet"}, Screen{"EndScene", 3.2, "EndMenu"}})
            for (std::uint64_t seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE(std::string(sc.scene) + " seed " + std::to_string(seed) + " at " +
                             std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
                // The world is built here rather than by open(), which takes no seed.
                engine::World::Options options;
                options.quietLog = true;
                options.seed = seed;
                engine::World w(options);
                w.input().setScreenSize(screen);
                engine::SceneRegistry::registerAll(w);
                w.prefs().setFloat("BestScore", 987654321.0f);
                w.prefs().setInt("BestStage", 998);
                ASSERT_TRUE(w.loadSceneNow(sc.scene));
                for (int i = 0; i < sc.seconds * 60; ++i) w.frame(1.0f / 60.0f);
                ASSERT_NE(w.find(sc.panel), nullptr);
                const Shown shownNow = shown(w);
                const engine::Camera* camera = engine::Camera::main(w);
                for (const char* name : {"Planet", "Debris"}) {
                    engine::GameObject* o = w.find(name);
                    ASSERT_NE(o, nullptr) << name;
                    const auto* r = o->getComponent<engine::SpriteRenderer>();
                    // A sprite that is inactive or fully transparent draws nothing, so it may lie
                    // anywhere.
                    if (!o->activeInHierarchy() || r->color.a <= 0.0f) continue;
                    const engine::Rect b = r->bounds();
                    // The top left on screen is the smallest x with the largest y in the world,
                    // which keeps width and height positive.
                    const Vec2 a = camera->worldToScreenPoint({b.min.x, b.max.y, 0});
                    const Vec2 c = camera->worldToScreenPoint({b.max.x, b.min.y, 0});
                    const UiBox box{a.x, a.y, c.x - a.x, c.y - a.y};
                    for (const auto& [what, ui] : shownNow.texts)
                        EXPECT_FALSE(overlap(box, ui)) << name << " on " << what;
                    for (const auto& [what, ui] : shownNow.controls)
                        EXPECT_FALSE(overlap(box, ui)) << name << " on " << what;
                }
            }
}

}  // namespace
