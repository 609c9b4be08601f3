#pragma once
/// Short-lived effects copied per event: they swell, shrink and are gone.

#include "engine/World.h"

namespace scenes {

/// Where a ship, an asteroid or the player's ship is destroyed.
const engine::Template& explosionTemplate();
/// Where a bullet hits.
const engine::Template& hitSparkTemplate();

}  // namespace scenes
