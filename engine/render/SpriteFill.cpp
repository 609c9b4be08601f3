/*
 * Turns a 0..1 fill into a sprite width; the fraction is stored even before a renderer is found,
 * and onCreate applies it once one is.
 */
#include "engine/render/SpriteFill.h"

#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteFill::setFillAmount(float amount) {
    fill_ = amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
    apply();
}

void SpriteFill::onCreate() {
    renderer_ = gameObject().getComponent<SpriteRenderer>();
    if (renderer_) renderer_->pivot = {0.0f, 0.5f};
    apply();
}

void SpriteFill::apply() {
    if (renderer_) renderer_->drawSize = Vec2{fullSize.x * fill_, fullSize.y};
}

}  // namespace engine
