/*
 * Checks the path from a point on the screen to an operation: which element is hit, when a tap or
 * scripted press fires a control, how grouped toggles switch, and what a text writes to the trace.
 * Tests build their controls in a UiWorld or a struct derived from it, then call hitTest and tap
 * directly or go through the world's input. Input given to the world itself needs a frame() before
 * its result is checked. Clicks and log lines collect in the fixture, so a test that compares log
 * lines exactly clears them between steps.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/support/TraceReader.h"

namespace {

using namespace uitest;

// Two overlapping buttons: "Back" (left half of the overlap) created first, "Front" over it.
struct Overlap : UiWorld {
    // The centres lie 50 pixels either side of x = 640, so Back covers x 490..690 and Front
    // 590..790, with the overlap at 590..690.
    Overlap()
        : back(button("Back", "BackOp", {0.5f, 0.5f}, {-50, 0}, {200, 100})),
          front(button("Front", "FrontOp", {0.5f, 0.5f}, {50, 0}, {200, 100})) {}
    // Members are initialised in the order they are declared, so this line has to stay above front
    // for Back to be the earlier sibling.
    Button& back;
    Button& front;
};

TEST(UiHitTest, TheTopmostElementUnderTheFingerWins) {
    Overlap u;
    // A child of Back, centred on it at (590, 360). Front is a later sibling of Back and so covers
    // the child too.
    GameObject& icon = u.element("Icon", {0.5f, 0.5f}, {0, 0}, {20, 20}, &u.back.gameObject());
    icon.addComponent<Image>();
    struct Case {
        Vec2 at;
        const char* control;
    } cases[] = {
        {{600, 360}, "Front"},  // the overlap: the later sibling is drawn on top
        {{500, 360}, "Back"},  {{780, 360}, "Front"},
        {{489, 360}, nullptr},  // just left of Back (x 490..690, y 310..410)
        {{490, 310}, "Back"},  // the top-left edge belongs to the rectangle
        {{500, 410}, nullptr},  // the bottom edge does not
        {{100, 100}, nullptr},
    };
    for (const Case& k : cases) {
        const UiSystem::Hit hit = u.ui->hitTest(k.at);
        const std::string got = hit.control ? hit.control->gameObject().name() : "none";
        EXPECT_EQ(got, k.control ? k.control : "none") << k.at.x << "," << k.at.y;
    }
    // A child image of a button is drawn over it and takes the tap to the button.
    u.front.gameObject().setActive(false);
    // This point is also on Front's left edge, which belongs to Front, so Front had to be switched
    // off first.
    const UiSystem::Hit onIcon = u.ui->hitTest({590, 360});
    EXPECT_EQ(onIcon.object, &icon);
    EXPECT_EQ(onIcon.control, &u.back);
}

TEST(UiHitTest, HigherCanvasesCoverLowerOnesWhateverTheirAge) {
    Overlap u;
    GameObject& top = u.world.createObject("Popup");
    top.addComponent<Canvas>().sortingOrder = 1;
    // At 2000×2000 the card covers the whole 1280×720 screen, so the buttons can only be reached
    // through it.
    GameObject& card = u.element("Card", {0.5f, 0.5f}, {0, 0}, {2000, 2000}, &top);
    card.addComponent<Image>().color = {0, 0, 0, 0.5f};
    EXPECT_EQ(u.ui->hitTest({600, 360}).object, &card);
    // An element without a control is still a hit: it stops the search, and nothing below it is
    // offered.
    EXPECT_EQ(u.ui->hitTest({600, 360}).control, nullptr);
    // True says that the tap landed on the UI, although no button was clicked.
    EXPECT_TRUE(u.ui->tap({600, 360}));
    EXPECT_TRUE(u.clicks.empty());
    // Raises the older canvas above the popup, which shows that sortingOrder decides and not the
    // order of creation.
    u.canvas->sortingOrder = 2;
    EXPECT_EQ(u.ui->hitTest({600, 360}).control, &u.front);
}

TEST(UiHitTest, OnlyVisibleTargetsCatchTouches) {
    // A backdrop over a button swallows the tap unless it lets touches through.
    struct Case {
        const char* what;
        bool raycast;
        float alpha;
        bool text;
        bool blocks;
    } cases[] = {
        {"image", true, 1, false, true},
        {"image, no target", false, 1, false, false},
        {"transparent image", true, 0, false, false},
        {"text", false, 1, true, false},
        {"text as target", true, 1, true, true},
    };
    for (const Case& k : cases) {
        UiWorld u;
        u.button("Ok", "ConfigOK", {0.5f, 0.5f}, {0, 0}, {100, 100});
        // Made after the button, so it lies on top and the button's centre is behind it.
        GameObject& cover = u.element("Cover", {0.5f, 0.5f}, {0, 0}, {300, 300});
        // The cast gives both branches the common type Graphic&; references to Text and Image
        // would not convert to each other.
        Graphic& g = k.text ? static_cast<Graphic&>(cover.addComponent<Text>()) : cover.addComponent<Image>();
        g.raycastTarget = k.raycast;
        // Alpha zero lets a tap through even when raycastTarget is set, so an element needs both
        // to block.
        g.color.a = k.alpha;
        u.ui->tap({640, 360});
        EXPECT_EQ(u.clicks.empty(), k.blocks) << k.what;
    }
}

TEST(UiHitTest, InactiveDisabledAndNonInteractableControlsDoNotFire) {
    struct Case {
        const char* what;
        void (*change)(Button&);
        // The expected result of tap(): a button that is not interactable still takes the tap,
        // while an inactive or disabled one is passed over.
        bool tapLands;
    } cases[] = {
        {"object inactive", [](Button& b) { b.gameObject().setActive(false); }, false},
        {"component disabled", [](Button& b) { b.setEnabled(false); }, false},
        {"not interactable", [](Button& b) { b.interactable = false; }, true},
    };
    for (const Case& k : cases) {
        UiWorld u;
        Button& b = u.button("Pause", "MenuActive", {1, 1}, {-60, -60}, {80, 80});
        // The first tap proves that the point is on the button: 60 pixels in from the top right
        // corner, it covers x 1140..1220 and y 60..140. The count must then stay at this one
        // click.
        EXPECT_TRUE(u.ui->tap({1180, 100}));
        k.change(b);
        EXPECT_EQ(u.ui->tap({1180, 100}), k.tapLands) << k.what;
        EXPECT_EQ(u.clicks.size(), 1u) << k.what;
    }
}

TEST(UiTouches, ATapPressesOnceOnBeganAndMarksTheFinger) {
    UiWorld u;
    u.button("Bomb", "BoomTriggerButton", {1, 0}, {-80, 80}, {100, 100});
    // The click is expected at once, before release(), because a button fires when the finger goes
    // down.
    u.touch({1150, 590});
    EXPECT_EQ(u.clicks, std::vector<std::string>{"BoomTriggerButton"});
    EXPECT_TRUE(u.ui->touchOverControl());
    // Where a finger went down decides who owns it, so leaving the button neither clicks again nor
    // gives the finger to the game.
    u.world.input().fingerMove(0, {300, 300});  // dragging away is still the same finger
    u.frame();
    u.frame();
    EXPECT_EQ(u.clicks.size(), 1u);
    EXPECT_TRUE(u.ui->touchOverControl());
    u.release();
    u.frame();
    EXPECT_FALSE(u.ui->touchOverControl());

    // A finger that goes down elsewhere is the game's; a second finger can still tap.
    u.touch({300, 300});
    // Finger 0 went down outside every control, and it stays the game's even while finger 1
    // presses the button.
    EXPECT_FALSE(u.ui->touchOverControl(0));
    u.world.input().fingerDown(1, {1150, 590});
    u.frame();
    EXPECT_EQ(u.clicks.size(), 2u);
    EXPECT_FALSE(u.ui->touchOverControl(0));
    EXPECT_TRUE(u.ui->touchOverControl(1));
    EXPECT_EQ(u.world.input().touchCount(), 2);  // the game still sees both touches
}

// A scripted press finds the control by its operation and must pass the same tests as a finger.
// Each refusal logs one line with the reason and clicks nothing.
TEST(UiTouches, PressOperationClicksThroughTheHitTest) {
    UiWorld u;
    u.button("Ok", "ConfigOK", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Button& off = u.button("Init", "ConfigInit", {0.5f, 0.5f}, {0, -200}, {100, 100});
    u.world.input().pressOperation("ConfigOK");
    u.frame();
    EXPECT_EQ(u.clicks, std::vector<std::string>{"ConfigOK"});
    // The request is used up by the frame, so it does not fire again in the next one.
    EXPECT_TRUE(u.world.input().pendingOperations().empty());
    EXPECT_FALSE(u.ui->touchOverControl());  // no finger involved

    struct Case {
        const char* op;
        const char* log;
    } refusals[] = {
        {"NoSuchOp", "UI: no active control is bound to \"NoSuchOp\""},
        {"ConfigInit", "UI: control \"Init\" for \"ConfigInit\" is not interactable"},
    };
    off.interactable = false;
    for (const Case& k : refusals) {
        // Cleared each time so that the comparison below accepts this refusal's line and no other.
        u.logs.clear();
        u.world.input().pressOperation(k.op);
        u.frame();
        EXPECT_EQ(u.logs, std::vector<std::string>{k.log});
    }
    // Covered by a panel: a player could not reach it, nor can the script.
    off.interactable = true;
    // Covers x 440..840 and y 160..560, and with them the Ok button at the centre.
    u.element("Dialog", {0.5f, 0.5f}, {0, 0}, {400, 400}).addComponent<Image>();
    u.logs.clear();
    u.world.input().pressOperation("ConfigOK");
    u.frame();
    EXPECT_EQ(u.logs, std::vector<std::string>{"UI: control \"Ok\" for \"ConfigOK\" is covered by \"Dialog\""});
    // An inactive control gives the same message as an operation that is bound to nothing.
    off.gameObject().setActive(false);
    u.logs.clear();
    u.world.input().pressOperation("ConfigInit");
    u.frame();
    EXPECT_EQ(u.logs, std::vector<std::string>{"UI: no active control is bound to \"ConfigInit\""});
    // Still the single click from the start: none of the refused presses got through.
    EXPECT_EQ(u.clicks.size(), 1u);
}

// A settings pair, "on" and "off", in one group, recording their actions.
struct SettingPair : UiWorld {
    SettingPair() {
        // Made before the toggles, because toggle() hands this pointer to each of them.
        group = &canvasObject->addComponent<ToggleGroup>();
        on = &toggle("ToggleBGMOn", "DoBGMOn", -100);
        off = &toggle("ToggleBGMOff", "DoBGMOff", 100);
    }
    // Builds a toggle with a check mark as its child, so the mark moves and disappears with it.
    // The offsets −100 and 100 put the two centres at x 540 and 740.
    Toggle& toggle(std::string name, std::string op, float x) {
        GameObject& o = element(name, {0.5f, 0.5f}, {x, 0}, {100, 100});
        Toggle& t = o.addComponent<Toggle>();
        t.operation = op;
        // Records the operation with "+" for switched on and "-" for switched off, so an unwanted
        // callback from the other toggle would show up in actions. It refers to the toggle itself,
        // so it must not outlive it.
        t.onValueChanged = [this, &t](bool v) { actions.push_back(t.operation + (v ? "+" : "-")); };
        GameObject& mark = element(name + "Check", {0.5f, 0.5f}, {0, 0}, {50, 50}, &o);
        t.graphic = &mark.addComponent<Image>();
        t.setGroup(group);
        return t;
    }
    // Reads the mark's visibility, which has to follow isOn() without any help from the test.
    bool checkShown(Toggle& t) { return t.graphic.get()->shown(); }
    ToggleGroup* group = nullptr;
    Toggle* on = nullptr;
    Toggle* off = nullptr;
    std::vector<std::string> actions;
};

// Loading saved settings this way must not run their actions, yet the group and the check marks
// still have to follow.
TEST(UiToggle, StateSetFromCodeRunsNoOperation) {
    SettingPair u;
    u.on->setIsOn(false);
    u.off->setIsOn(true);
    // Switching this one on takes the other off through the group, as the two checks on isOn()
    // show.
    u.on->setIsOn(true);
    EXPECT_TRUE(u.actions.empty());
    EXPECT_TRUE(u.on->isOn());
    EXPECT_FALSE(u.off->isOn());  // the group keeps one on
    EXPECT_TRUE(u.checkShown(*u.on));
    EXPECT_FALSE(u.checkShown(*u.off));
}

TEST(UiToggle, ATapRunsOnlyTheTappedToggleOperation) {
    SettingPair u;
    u.on->setIsOn(true);
    u.ui->tap({740, 360});  // the off toggle
    // The group also switched the "on" toggle off, but that is a side effect and leaves no
    // "DoBGMOn-" here.
    EXPECT_EQ(u.actions, std::vector<std::string>{"DoBGMOff+"});
    EXPECT_FALSE(u.on->isOn());
    EXPECT_TRUE(u.off->isOn());
    EXPECT_TRUE(u.checkShown(*u.off));
    EXPECT_FALSE(u.checkShown(*u.on));
    // Within a group a tap cannot switch off the toggle that is on, or neither would be left on.
    u.ui->tap({740, 360});  // tapping the one that is on changes nothing
    EXPECT_EQ(u.actions.size(), 1u);
    EXPECT_TRUE(u.off->isOn());
    // The input script's press goes the same way.
    u.world.input().pressOperation("DoBGMOn");
    u.frame();
    EXPECT_EQ(u.actions, (std::vector<std::string>{"DoBGMOff+", "DoBGMOn+"}));
    EXPECT_FALSE(u.off->isOn());
}

TEST(UiToggle, WithoutAGroupATapFlipsItBothWays) {
    UiWorld u;
    Toggle& t = u.element("Vib", {0.5f, 0.5f}, {0, 0}, {100, 100}).addComponent<Toggle>();
    std::vector<bool> seen;
    t.onValueChanged = [&](bool v) { seen.push_back(v); };
    // Sets a known starting state. The callback is already in place, but seen must hold only the
    // two taps.
    t.setIsOn(false);
    u.ui->tap({640, 360});
    u.ui->tap({640, 360});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(UiText, EveryChangeIsTracedOnce) {
    // The process id keeps test processes that run at the same time from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("starlance-ui-trace-" + std::to_string(::getpid()))).string();
    {
        UiWorld u;
        // Opened before the text is made, so that its first change is caught.
        ASSERT_TRUE(u.world.trace().open(path));
        Text& score = u.element("scoreText", {1, 1}, {-100, -40}, {200, 50}).addComponent<Text>();
        // Six calls but only four changes: "0" and "1,250" are each set twice in a row, and the
        // repeat writes nothing.
        for (const char* s : {"0", "0", "1,250", "1,250", "STAGE 1\nSTART", ""}) score.setText(s);
        EXPECT_EQ(score.text(), "");
        // Closed before the file is read below, so that all its lines are on disk.
        u.world.trace().close();
    }
    std::vector<std::string> texts;
    for (const std::string& line : tracetest::events(path, "text")) texts.push_back(tracetest::event(line));
    // Removed before the comparison, so a failing check does not leave the file behind.
    std::filesystem::remove(path);
    // In these raw strings \n is a backslash and an n: the line break is escaped in the trace,
    // which keeps each event on one line.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         R"("ev":"text","obj":"scoreText","text":"0"})",
                         R"("ev":"text","obj":"scoreText","text":"1,250"})",
                         R"("ev":"text","obj":"scoreText","text":"STAGE 1\nSTART"})",
                         R"("ev":"text","obj":"scoreText","text":""})",
                     }));
}

}  // namespace
