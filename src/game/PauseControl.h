#pragma once
/// The pause control's look: a "pause" face while the game runs and a "play" face while it
/// stands frozen, with a hint beside it when the game is frozen and no menu shows (the menu's
/// save leaves it so), so a player always sees the way on. It titles the menu too: "PAUSED"
/// while frozen, and a title with a hint on how to pause while the game runs on behind it
/// (the back key's menu). While the menu shows a page other than its main one (settings, the
/// reset question), whose cards fill a 4:3 screen's corners, the control stands aside, hidden
/// and untouchable: those pages have their own ways back.

#include "engine/Behaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PauseControl : public engine::Behaviour {
public:
    engine::Image* face = nullptr;  ///< the control's own face
    engine::GameObject* menu = nullptr;  ///< the in-game menu
    engine::GameObject* mainPage = nullptr;  ///< the menu's main page
    engine::Behaviour* control = nullptr;  ///< the control's button
    engine::GameObject* hint = nullptr;  ///< how to go on, shown while frozen behind no menu
    engine::Text* title = nullptr;  ///< the menu's title
    engine::GameObject* runsOnHint = nullptr;  ///< the menu's line on how to pause, while running
    const char* frozenTitle = "PAUSED";  ///< the menu's title while the time scale is 0
    const char* runningTitle = "THE GAME RUNS ON";  ///< while it runs behind the menu
    const char* runningFace = "button_pause";  ///< the face while the game runs
    const char* frozenFace = "button_play";  ///< the face while the time scale is 0

    void start() override;
    void update() override;

private:
    void show(bool frozen, bool hinted);
    bool frozen_ = false;  ///< the face shown is the frozen one
    bool hinted_ = false;  ///< the hint shows
    bool aside_ = false;  ///< the control stands aside for a wide page of the menu
};
