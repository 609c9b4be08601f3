#pragma once
/// What buttons and toggles share: a bound operation and a tap that reaches it.

#include <string>

#include "engine/Behaviour.h"

namespace engine {

/// Base of the UI's controls. A tap inside the object's `UiRect` (or on a touch-catching
/// `Graphic` of the object or its descendants) presses the control when it is the topmost
/// thing under the finger; `press OP` in an input script presses the control whose
/// `operation` is OP through the same hit test, at the control's centre.
class Selectable : public Behaviour {
public:
    /// The name of the operation the control stands for ("BoomTriggerButton"); the input
    /// script's `press` finds the control by it and the trace names it.
    std::string operation;
    /// A control that is not interactable still catches touches but does nothing.
    bool interactable = true;
    /// Whether keys and a gamepad can move the focus to it (a panel's controls); controls
    /// of play itself (a bomb button) have keys of their own and leave the keys to the game.
    bool focusable = true;
    /// A drag may start on it (a control where a thumb rests to steer): a finger that goes
    /// down on it presses it only when it lifts having strayed less than
    /// `UiSystem::kTapSlop` of the screen's height from where it went down; a finger that
    /// strays further never presses it, and in both cases the finger is not the UI's (the
    /// game may steer with it). `press OP` in a script still presses it at once.
    bool pressOnRelease = false;

    /// What a user's tap does. The UI calls it; game code should not need to.
    virtual void press() = 0;
};

}  // namespace engine
