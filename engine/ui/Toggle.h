#pragma once
/// A toggle: an on/off state the game sets, and a tap that flips it and runs its operation.

#include <functional>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

/// An on/off control bound to an operation. A user's tap flips it and calls
/// `onValueChanged` with the new state; `setIsOn` from code changes the state (and the
/// checkmark) without calling anything, so loading settings into the page runs no action.
class Toggle : public Selectable {
public:
    /// The action of a user's tap, given the state the tap produced.
    std::function<void(bool)> onValueChanged;
    /// The checkmark: shown while on, hidden while off. May be null.
    Weak<Graphic> graphic;

    /// The toggle's state.
    bool isOn() const { return isOn_; }
    /// Sets the state from code: no action runs. In a group, turning on turns the others off.
    void setIsOn(bool on);

    /// Joins `group` (nullptr leaves any group). Joining changes no state: set the states
    /// after the group is complete.
    void setGroup(ToggleGroup* group);
    /// The group it belongs to, or nullptr.
    ToggleGroup* group() const { return group_.get(); }

    void press() override;
    void onCreate() override;
    void onDestroy() override;

private:
    friend class ToggleGroup;
    void apply(bool on);
    bool isOn_ = true;
    Weak<ToggleGroup> group_;
};

}  // namespace engine
