#pragma once
/// One tile of an endless star row: it scrolls left, and once it has left the view it joins
/// the end of its row of three.

#include "engine/Behaviour.h"

namespace engine {
class RenderModule;
class SpriteRenderer;
}  // namespace engine

class StarScript : public engine::Behaviour {
public:
    float speed = 1.0f;  ///< world units per second
    engine::SpriteRenderer* spr = nullptr;  ///< the tile's own renderer, taken on the first frame

    void start() override;
    void update() override;

private:
    const engine::RenderModule* rendering_ = nullptr;  ///< where the main camera is found
};
