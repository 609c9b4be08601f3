/*
 * Keeps a toggle's state, checkmark and group in step. A tap goes through press, which calls
 * setIsOn and then the action. Turning on makes the group call apply on the other members, which
 * neither notifies the group nor runs an action.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::apply(bool on) {
    isOn_ = on;
    if (Graphic* g = graphic.get()) g->setShown(on);
}

void Toggle::setIsOn(bool on) {
    apply(on);
    if (on)
        if (ToggleGroup* g = group_.get()) g->notifyOn(*this);
}

void Toggle::press() {
    ToggleGroup* g = group_.get();
    const bool next = !isOn_;
    if (!next && g && !g->allowSwitchOff) return;  // the member that is on stays on
    setIsOn(next);
    if (onValueChanged) onValueChanged(next);
    else world().log(fmt::format("UI: toggle \"{}\" ({}) has no action", gameObject().name(), operation));
}

void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->remove(*this);
    group_.reset(group);
    if (group) group->add(*this);
}

// Brings the checkmark in line with the initial state; the group is not told.
void Toggle::onCreate() { apply(isOn_); }

void Toggle::onDestroy() {
    if (ToggleGroup* g = group_.get()) g->remove(*this);
}

void ToggleGroup::add(Toggle& t) { members_.emplace_back(&t); }

void ToggleGroup::remove(Toggle& t) {
    // Expired members go along with t, so dead weak references do not pile up.
    std::erase_if(members_, [&](const Weak<Toggle>& m) { return !m || m.get() == &t; });
}

void ToggleGroup::notifyOn(Toggle& on) {
    for (const Weak<Toggle>& m : members_)
        if (Toggle* t = m.get(); t && t != &on) t->apply(false);
}

}  // namespace engine
