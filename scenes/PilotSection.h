#pragma once
/// The autoplay pilot's object: the pilot and the caption a demonstration shows.

#include "engine/World.h"

namespace scenes {

/// A pilot that plays the whole run (`demo` false) or one demonstration stage for the title.
engine::Template pilotTemplate(bool demo);

/// Adds the run's pilot when the run plays itself and none flies yet.
void addAutoplayPilot(engine::World& w);

}  // namespace scenes
