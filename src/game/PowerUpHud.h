#pragma once
/// The HUD's row of running power-ups under the hull bar: the three-way shot, the blue beam,
/// the red beam and the shield, each as its item's icon with a bar that shrinks as its time
/// runs out and the seconds left, packed left to right in that order, so a 40-second reward
/// shows as 40 seconds. The shield's seconds are the shield's own display.

#include <array>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PowerUpHud : public engine::Behaviour {
public:
    /// The power-ups in the row's order.
    enum Kind { kRocket, kBlueBeam, kRedBeam, kShield, kKinds };
    struct Slot {
        engine::GameObject* root = nullptr;  ///< the slot (its seconds' object, icon and bar under it)
        engine::Image* bar = nullptr;  ///< the time left, shrinking to the left
        engine::Text* seconds = nullptr;  ///< whole seconds left (the shield's: its own)
    };
    std::array<Slot, kKinds> slots{};
    engine::Vec2 first{24.0f, -200.0f};  ///< where the first running slot's icon sits (top-left anchor)
    float step = 112.0f;  ///< canvas units from one slot to the next
    /// The icon's room left of the seconds, and the seconds' width.
    static constexpr float kIconRoom = 44.0f;
    static constexpr float kSecondsWidth = 60.0f;

    void update() override;

private:
    std::array<int, kKinds> shownSeconds_{-1, -1, -1, -1};
    std::array<int, kKinds> shownPlace_{-1, -1, -1, -1};
};
