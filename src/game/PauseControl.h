#pragma once
/// The pause control's look: a "pause" face while the game runs and a "play" face while it
/// stands frozen, with a hint beside it when the game is frozen and no menu shows (the menu's
/// save leaves it so), so a player always sees the way on.

#include "engine/Behaviour.h"

namespace engine {
class Image;
}  // namespace engine

class PauseControl : public engine::Behaviour {
public:
    engine::Image* face = nullptr;  ///< the control's own face
    engine::GameObject* menu = nullptr;  ///< the in-game menu
    engine::GameObject* hint = nullptr;  ///< how to go on, shown while frozen behind no menu
    const char* runningFace = "button_pause";  ///< the face while the game runs
    const char* frozenFace = "button_play";  ///< the face while the time scale is 0

    void start() override;
    void update() override;

private:
    void show(bool frozen, bool hinted);
    bool frozen_ = false;  ///< the face shown is the frozen one
    bool hinted_ = false;  ///< the hint shows
};
