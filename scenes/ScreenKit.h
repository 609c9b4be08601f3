#pragma once
/// What the title and ending screens share beyond the scene kit: the surviving shared data
/// and the music (the game scene's too), and their menu buttons and panels in one look.

#include <functional>

#include "engine/Math.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class Text;
class Toggle;
class World;
}  // namespace engine

class BgmManager;
class GlobalData;
class Options;

namespace scenes::screen {

/// The canvas's reference height is 720 and its narrowest width 960 (4:3): everything the
/// screens show stays inside this column, centred.
inline constexpr float kColumnWidth = 900.0f;
/// The least height of a control a thumb can hit (about 9 mm on a phone).
inline constexpr float kMinControl = 48.0f;

/// "GlobalData" for this scene. When it is the first scene of the run (started from the
/// command line), the new copy reads the stored settings as the title screen would.
GlobalData& addSharedData(engine::World& w);
/// The music manager with the three tracks.
BgmManager& addMusic(engine::World& w);
/// The main camera over the space background, its view fitted to the screen as the game's.
engine::Camera& addCamera(engine::World& w);
/// What the title and ending screens open with: the shared data, the main camera over the
/// space background (its decorations at rest), the music and the options.
Options& openScreen(engine::World& w);
/// The scene's options ("Options"), read from the store when the scene starts.
Options& addOptions(engine::World& w);
/// The options page under `parent`, hidden, and the button of `settings` (the settings page)
/// that opens it; both go to `options`.
engine::GameObject& optionsPage(engine::World& w, engine::GameObject& parent, engine::GameObject& settings,
                                Options& options);
/// The screen's canvas.
engine::GameObject& addCanvas(engine::World& w);
/// A panel: an empty UI element filling the canvas, so its children anchor to the screen.
engine::GameObject& panel(engine::World& w, const char* name, engine::GameObject& canvas);
/// A backdrop card of `size` at `pos` under `parent`, drawn behind what follows it.
engine::GameObject& card(engine::World& w, engine::GameObject& parent, engine::Vec2 pos, engine::Vec2 size);
/// The best record's line at height `y` of `parent`, empty until the screen's script fills it.
engine::Text& bestLine(engine::World& w, engine::GameObject& parent, float y);
/// A menu button with its caption, bound to `operation` and its `action`.
engine::Button& menuButton(engine::World& w, const char* name, engine::GameObject& parent, engine::Vec2 pos,
                           engine::Vec2 size, const char* caption, const char* operation, std::function<void()> action,
                           bool primary = false);

/// One half of an on/off pair: a segment captioned `caption` that lights up while it is the
/// chosen one, bound to `operation`; `action` runs when a tap chooses it.
engine::Toggle& choice(engine::World& w, engine::GameObject& parent, engine::Vec2 pos, engine::Vec2 size,
                       const char* caption, const char* operation, std::function<void()> action);

/// One setting's row at height `y` of `set`: its name, and an on and an off choice of which
/// exactly one is lit. A tap on the unlit one lights it and runs its action; the carriers
/// of the two choices go to `onCarrier` and `offCarrier`.
void settingRow(engine::World& w, engine::GameObject& set, float y, const char* name, const char* onOp,
                const char* offOp, engine::GameObject*& onCarrier, engine::GameObject*& offCarrier,
                std::function<void()> on, std::function<void()> off, float height = 90.0f);

/// The score table's panel under `canvas`, hidden: "BEST RUNS", the table's lines (to
/// `lines`) and BACK, bound to "ScoresBack" and `back`.
engine::GameObject& scoresPanel(engine::World& w, engine::GameObject& canvas, engine::Text*& lines,
                                std::function<void()> back);

/// The reward panel under `canvas`, hidden: its title ("REWARD!") to `title`, its body to
/// `body`, which says what the reward gives and, in `soon`, how the game goes on.
void rewardPanel(engine::World& w, engine::GameObject& canvas, const char* soon, engine::GameObject*& title,
                 engine::GameObject*& body);

}  // namespace scenes::screen
