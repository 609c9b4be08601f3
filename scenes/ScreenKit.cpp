/*
 * Builds the parts that the title and ending screens have in common, as plain functions that
 * create objects in the given world and hand back references. `openScreen` lays the ground: shared
 * data, options, camera, music and background. The panel functions then stack a full-size panel, a
 * card and captioned controls on a canvas. Option, score and reward panels are built whole and
 * left inactive, so showing them is up to whoever holds the returned or filled-in pointers.
 * Actions are stored in the controls and run later, so whatever they capture by reference must
 * outlive those controls.
 */
#include "scenes/ScreenKit.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "scenes/Background.h"
#include "scenes/GameSceneSections.h"
#include "scenes/PilotSection.h"
#include "scenes/SceneKit.h"
#include "src/shared/Options.h"
#include "src/shared/BgmManager.h"
#include "src/shared/GlobalData.h"

namespace scenes::screen {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {
constexpr engine::Color kSpace{0.01f, 0.02f, 0.06f, 1};
constexpr engine::Color kPrimary{1.0f, 0.78f, 0.32f, 1};
// The alpha of 0.86 lets a little of the space background show through a card.
constexpr engine::Color kCard{0.05f, 0.08f, 0.2f, 0.86f};
constexpr engine::Color kUnchosen{0.35f, 0.4f, 0.55f, 1};
constexpr engine::Color kChosen{0.2f, 0.85f, 0.62f, 1};
}  // namespace

GlobalData& addSharedData(World& w) {
    // Taken before the new component exists, so it tells whether an earlier scene already left
    // shared data; asked after the next line, it could see the new copy instead.
    const bool first = GlobalData::instance == nullptr;
    auto& data = w.createObject("GlobalData").addComponent<GlobalData>();
    if (first) data.ConfigRead();
    addAutoplayPilot(w);
    return data;
}

BgmManager& addMusic(World& w) {
    GameObject& o = w.createObject("BgmManager");
    o.addComponent<engine::AudioSource>().loop = true;
    auto& music = o.addComponent<BgmManager>();
    music.bgms = {engine::AudioClips::get(w, "bgm0"), engine::AudioClips::get(w, "bgm1"),
                  engine::AudioClips::get(w, "bgm2")};
    return music;
}

engine::Camera& addCamera(World& w) {
    engine::Camera& camera = kit::mainCamera(w, kSpace);
    game::Parts view;  // the game's own fit, so the space looks the same in every scene
    game::fitView(w, view);
    // Only the half width is carried over to the camera; the rest of `view` is dropped on return.
    camera.halfWidth = view.halfWidth;
    return camera;
}

Options& addOptions(World& w) { return w.createObject("Options").addComponent<Options>(); }

Options& openScreen(World& w) {
    addSharedData(w);
    Options& options = addOptions(w);
    // The camera has to exist before the background, which is built against it.
    const engine::Camera& camera = addCamera(w);
    addMusic(w);
    buildBackground(w, camera, false);
    return options;
}

GameObject& addCanvas(World& w) {
    GameObject& o = w.createObject("Canvas");
    o.addComponent<engine::Canvas>();
    return o;
}

GameObject& panel(World& w, const char* name, GameObject& canvas) {
    GameObject& o = w.createObject(name, &canvas);
    auto& r = o.addComponent<engine::UiRect>();
    r.stretch = true;
    r.size = {0, 0};
    return o;
}

engine::Text& bestLine(World& w, GameObject& parent, float y) {
    engine::Text& line = kit::label(w, "BestText", parent, kit::kCentre, {0, y}, {kColumnWidth, 44}, "", 28);
    line.bold = false;
    line.color = {0.75f, 0.85f, 1.0f, 1};
    return line;
}

GameObject& card(World& w, GameObject& parent, Vec2 pos, Vec2 size) {
    engine::Image& back = kit::image(w, "Card", parent, kit::kCentre, pos, size, "panel");
    back.color = kCard;
    return back.gameObject();
}

engine::Button& menuButton(World& w, const char* name, GameObject& parent, Vec2 pos, Vec2 size, const char* caption,
                           const char* operation, std::function<void()> action, bool primary) {
    engine::Button& b = kit::button(w, name, parent, kit::kCentre, pos, size, primary ? "button_tint" : "button",
                                    operation, std::move(action));
    // The tint goes on the button's own image, so this relies on `kit::button` having put one on
    // the same object.
    if (primary) b.gameObject().getComponent<engine::Image>()->color = kPrimary;
    engine::Text& t = kit::caption(w, b, caption, primary ? 40 : 30);
    t.color = primary ? engine::Color{0.08f, 0.05f, 0.0f, 1} : engine::Color{1, 1, 1, 1};
    return b;
}

engine::Toggle& choice(World& w, GameObject& parent, Vec2 pos, Vec2 size, const char* caption, const char* operation,
                       std::function<void()> action) {
    engine::Image& face = kit::image(w, operation, parent, kit::kCentre, pos, size, "button_tint");
    face.color = kUnchosen;
    // The lit face covers the unlit one at the same size and is created before the label, so the
    // caption stays readable over both.
    engine::Image& lit = kit::image(w, "Chosen", face.gameObject(), kit::kCentre, {0, 0}, size, "button_tint");
    lit.color = kChosen;
    kit::label(w, "Label", face.gameObject(), kit::kCentre, {0, 0}, size, caption, 32);
    auto& t = face.gameObject().addComponent<engine::Toggle>();
    t.graphic = &lit;
    // A call with false does nothing, so a choice that goes dark runs no action; the one that
    // lights up does the work.
    return kit::bind(t, operation, [act = std::move(action)](bool on) {
        if (on) act();
    });
}

// The row spans -410 to 400, inside the 900 wide column: the name takes -410 to -50, ON 20 to 200
// and OFF 220 to 400. No starting state is set here; the carriers let the owner do that.
void settingRow(World& w, GameObject& set, float y, const char* name, const char* onOp, const char* offOp,
                GameObject*& onCarrier, GameObject*& offCarrier, std::function<void()> on, std::function<void()> off,
                float height) {
    kit::label(w, name, set, kit::kCentre, {-230, y}, {360, std::min(80.0f, height)}, name, 36,
               engine::Text::Align::Left);
    // Each row gets a group of its own, so a choice in one row cannot switch off a choice in
    // another.
    auto& group = w.createObject(std::string(name) + "Group", &set).addComponent<engine::ToggleGroup>();
    auto pair = [&](const char* op, float x, const char* caption, std::function<void()> action) -> GameObject& {
        engine::Toggle& t = choice(w, set, {x, y}, {180, height}, caption, op, std::move(action));
        t.setGroup(&group);
        return t.gameObject();
    };
    onCarrier = &pair(onOp, 110, "ON", std::move(on));
    offCarrier = &pair(offOp, 310, "OFF", std::move(off));
}

GameObject& optionsPage(World& w, GameObject& parent, GameObject& settings, Options& options) {
    menuButton(w, "OptionsButton", settings, {0, -130}, {440, 64}, "ACCESSIBILITY", "OptionsOpen",
               [&options] { options.OptionsOpen(); });
    GameObject& set = panel(w, "OptionsMenuSet", parent);
    options.settingsPage = &settings;
    options.optionsPage = &set;
    card(w, set, {0, 0}, {kColumnWidth, 660});
    kit::label(w, "Title", set, kit::kCentre, {0, 260}, {600, 64}, "ACCESSIBILITY", 44);
    // Both lists get their full length before the loop, because `settingRow` writes through
    // references to their elements.
    options.toggleOn.assign(Options::kCount, nullptr);
    options.toggleOff.assign(Options::kCount, nullptr);
    for (int i = 0; i < Options::kCount; ++i) {
        const Options::Key& k = Options::kKeys[i];
        const std::string on = std::string(k.key) + "On", off = std::string(k.key) + "Off";
        const auto at = static_cast<std::size_t>(i);
        // Rows are 66 high and 75 apart, which leaves a gap of 9. The fifth sits at 130 - 300 =
        // -170 and ends at -203, above the OK button's top edge at -226; a sixth would overlap it.
        // The actions copy `i`, since the loop variable is gone by the time of a tap.
        settingRow(
            w, set, 130.0f - 75.0f * static_cast<float>(i), k.caption, on.c_str(), off.c_str(), options.toggleOn[at],
            options.toggleOff[at], [&options, i] { options.Set(i, true); }, [&options, i] { options.Set(i, false); },
            66.0f);
    }
    menuButton(
        w, "OptionsOKButton", set, {0, -262}, {300, 72}, "OK", "OptionsClose", [&options] { options.OptionsClose(); },
        true);
    // Hidden only once all its children are in place.
    set.setActive(false);
    return set;
}

GameObject& scoresPanel(World& w, GameObject& canvas, engine::Text*& lines, std::function<void()> back) {
    GameObject& set = panel(w, "ScoresSet", canvas);
    card(w, set, {0, 0}, {820, 560});
    kit::label(w, "Title", set, kit::kCentre, {0, 215}, {600, 70}, "BEST RUNS", 48);
    // The text covers 155 down to -95, between the title's lower edge at 180 and the button's top
    // edge at -154; longer tables need a new layout.
    lines = &kit::label(w, "ScoreLines", set, kit::kCentre, {0, 30}, {760, 250}, "", 28);
    lines->bold = false;
    menuButton(w, "ScoresBackButton", set, {0, -200}, {300, 92}, "BACK", "ScoresBack", std::move(back), true);
    set.setActive(false);
    return set;
}

// Title and body are separate panels, so each can be shown at its own moment. The title ends at
// 115 and the card starts at 110, so they don't overlap when both are visible.
void rewardPanel(World& w, GameObject& canvas, const char* soon, GameObject*& title, GameObject*& body) {
    GameObject& top = panel(w, "RewardTitle", canvas);
    title = &top;
    engine::Text& t = kit::label(w, "Reward", top, kit::kCentre, {0, 170}, {600, 110}, "REWARD!", 88);
    t.color = {1.0f, 0.82f, 0.35f, 1};
    top.setActive(false);

    GameObject& menu = panel(w, "RewardMenu", canvas);
    body = &menu;
    card(w, menu, {0, -40}, {820, 300});
    // The 40 seconds are fixed text, not read from a setting, so a change to the reward's length
    // must be repeated here.
    kit::label(w, "Gift", menu, kit::kCentre, {0, 20}, {740, 110},
               "Blue and red beams and the shield last 40 seconds on your next stage.", 32);
    kit::label(w, "Soon", menu, kit::kCentre, {0, -110}, {740, 44}, soon, 26).bold = false;
    menu.setActive(false);
}

}  // namespace scenes::screen
