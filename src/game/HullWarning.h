#pragma once
/// The hull bar's warning: at a quarter of the hull or less (5 points of 20) the bar blinks
/// red and the low-hull warning sounds once as the hull falls that low, so a player sees and
/// hears that the next hits cost the ship.

#include "engine/Behaviour.h"

namespace engine {
class Image;
}  // namespace engine

class HullWarning : public engine::Behaviour {
public:
    engine::Image* fill = nullptr;  ///< the hull bar's fill; its fill amount is the hull left
    float low = 0.25f;  ///< the part of the hull at or under which the warning runs
    float blinks = 2.5f;  ///< blinks per second: calm enough for every player

    void update() override;

private:
    bool warning_ = false;
    float clock_ = 0.0f;
};
