#pragma once
/// Sounds a clip while its object is active; silent while sound effects are switched off.

#include "engine/Behaviour.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

class LaserSound : public engine::Behaviour {
public:
    const engine::AudioClip* LaserAttackSound = nullptr;
    engine::AudioSource* LaserSource = nullptr;

    void onCreate() override;
    void onEnable() override;
    void update() override;
};
