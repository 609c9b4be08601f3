#pragma once
/// Radio behaviour for toggles: at most one of a group is on.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace engine {

class Toggle;

/// Keeps one toggle of its group on (a setting's "on" and "off" pair). Turning a member on,
/// by a tap or from code, turns the others off without running their operations; a tap on
/// the member that is already on changes nothing.
/// Members join with `Toggle::setGroup`, active or not.
class ToggleGroup : public Behaviour {
public:
    /// Lets a tap switch the member that is on off again (no member on).
    bool allowSwitchOff = false;

    /// Turns every member but `on` off, quietly.
    void notifyOn(Toggle& on);

private:
    friend class Toggle;
    void add(Toggle& t);
    void remove(Toggle& t);
    std::vector<Weak<Toggle>> members_;
};

}  // namespace engine
