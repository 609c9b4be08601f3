#include "engine/ads/SimulatedAds.h"

#include "engine/World.h"

namespace engine {

void SimulatedAds::drawCard(World&) {}

} // namespace engine
