/*
 * Switches a behaviour on or off, and files its delayed calls and routines with the world's
 * scheduler under the behaviour itself.
 */
#include "engine/Behaviour.h"

#include <utility>

#include "engine/World.h"

namespace engine {

// A behaviour's own operations hand the work to its world.

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored, so a change made while detached or inactive is kept without
    // telling the world; world() dereferences object_, so null must return here.
    if (!object_ || !object_->activeInHierarchy()) return;
    if (on) world().enableBehaviour(*this);
    else world().disableBehaviour(*this);
}

void Behaviour::scheduleCall(void (*trampoline)(Behaviour&), const char* name, float delay) {
    world().scheduler_.schedule(*this, trampoline, name, delay);
}
void Behaviour::cancelInvoke() { world().scheduler_.cancel(*this); }
void Behaviour::cancelInvoke(std::string_view name) { world().scheduler_.cancel(*this, name); }
bool Behaviour::isInvoking(std::string_view name) const { return world().scheduler_.pending(*this, name); }
RoutineHandle Behaviour::startRoutine(Routine routine, const char* name) {
    return world().scheduler_.start(*this, std::move(routine), name);
}
void Behaviour::stopRoutine(RoutineHandle handle) { world().scheduler_.stop(handle); }

}  // namespace engine
