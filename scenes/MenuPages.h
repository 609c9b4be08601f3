#pragma once
/// The two menu pages the title screen and the game's own menu share: the settings (music,
/// sound effects, vibration, then OK or the progress reset) and the reset confirmation. A
/// menu passes itself; its fields and operations carry the same names on both screens.

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenKit.h"

namespace scenes::screen {

/// The height of a settings row's choices: three rows and the options' button above the
/// page's buttons, the first row clear of the pause control on a 4:3 screen.
inline constexpr float kRowHeight = 76.0f;

/// The settings page under `parent`, hidden; it goes to `menu.ConfigMenuSet`.
template <class Menu>
engine::GameObject& settingsPage(engine::World& w, engine::GameObject& parent, Menu& menu) {
    engine::GameObject& set = panel(w, "ConfigMenuSet", parent);
    menu.ConfigMenuSet = &set;
    card(w, set, {0, 0}, {kColumnWidth, 660});
    kit::label(w, "Title", set, {0.5f, 0.5f}, {0, 270}, {600, 70}, "SETTINGS", 48);
    settingRow(
        w, set, 130, "MUSIC", "DoBGMOn", "DoBGMOff", menu.ToggleBGMOn, menu.ToggleBGMOff, [&menu] { menu.DoBGMOn(); },
        [&menu] { menu.DoBGMOff(); }, kRowHeight);
    settingRow(
        w, set, 45, "SOUND", "DoSoundOn", "DoSoundOff", menu.ToggleSoundOn, menu.ToggleSoundOff,
        [&menu] { menu.DoSoundOn(); }, [&menu] { menu.DoSoundOff(); }, kRowHeight);
    settingRow(
        w, set, -40, "VIBRATION", "DoVibrationOn", "DoVibrationOff", menu.ToggleVibrationOn, menu.ToggleVibrationOff,
        [&menu] { menu.DoVibrationOn(); }, [&menu] { menu.DoVibrationOff(); }, kRowHeight);
    menuButton(w, "ResetButton", set, {-250, -238}, {340, 92}, "RESET PROGRESS", "ConfigInit",
               [&menu] { menu.ConfigInit(); });
    // For bug reports and shared runs: small, beside the way out rather than among the settings.
    // Where the player can choose a replay file (a browser page, and any replay of a run there),
    // WATCH REPLAY shares SAVE REPLAY's slot; elsewhere the page is as it always was.
    const bool chooser = w.replayChooser();
    engine::Button& replay =
        menuButton(w, "SaveReplayButton", set, {60, chooser ? -210.0f : -238.0f}, {240, chooser ? 52.0f : 92.0f},
                   "SAVE REPLAY", "SaveReplay", [&menu] { menu.SaveReplay(); });
    menu.replayText = replay.gameObject().getComponentInChildren<engine::Text>();
    menu.replayText->fontSize = chooser ? 22 : 24;
    if (chooser) {
        engine::Button& watch = menuButton(w, "WatchReplayButton", set, {60, -266}, {240, 52}, "WATCH REPLAY",
                                           "WatchReplay", [&menu] { menu.WatchReplay(); });
        watch.gameObject().getComponentInChildren<engine::Text>()->fontSize = 22;
    }
    menuButton(
        w, "OKButton", set, {310, -238}, {220, 92}, "OK", "ConfigOK", [&menu] { menu.ConfigOK(); }, true);
    set.setActive(false);
    return set;
}

/// "Reset all progress?" under `parent`, hidden, with `detail` saying what a reset does
/// there; it goes to `menu.InitMenuSet`.
template <class Menu>
engine::GameObject& resetPage(engine::World& w, engine::GameObject& parent, Menu& menu, const char* detail) {
    engine::GameObject& set = panel(w, "InitMenuSet", parent);
    menu.InitMenuSet = &set;
    card(w, set, {0, 0}, {820, 440});
    kit::label(w, "Question", set, {0.5f, 0.5f}, {0, 120}, {760, 70}, "RESET ALL PROGRESS?", 44);
    kit::label(w, "Detail", set, {0.5f, 0.5f}, {0, 30}, {720, 90}, detail, 26).bold = false;
    menuButton(w, "YesButton", set, {-170, -120}, {280, 96}, "YES, RESET", "InitYes", [&menu] { menu.InitYes(); });
    menuButton(
        w, "NoButton", set, {170, -120}, {280, 96}, "NO", "InitNo", [&menu] { menu.InitNo(); }, true);
    set.setActive(false);
    return set;
}

}  // namespace scenes::screen
