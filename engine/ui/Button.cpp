/*
 * Runs the bound action on a press, or logs that there is none.
 */
#include "engine/ui/Button.h"

#include <fmt/format.h>

#include "engine/World.h"

namespace engine {

void Button::press() {
    if (onClick) onClick();
    else world().log(fmt::format("UI: button \"{}\" ({}) has no action", gameObject().name(), operation));
}

}  // namespace engine
