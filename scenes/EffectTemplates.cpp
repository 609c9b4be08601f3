/*
 * Describes the short-lived effects as templates: a name and a function that fits out each new
 * copy with a sprite, a glow and a lifetime.
 */
#include "scenes/EffectTemplates.h"

#include "engine/render/SpriteRenderer.h"
#include "src/projectiles/DisappearScript.h"
#include "src/projectiles/Glow.h"

namespace scenes {

namespace {

constexpr int kEffectOrder = 40;

/// `size` is the look at scale 1; the glow takes it up to six times that.
engine::Template glowing(const char* name, const char* sprite, float size, float life) {
    // Captured by value, because this runs after glowing has returned; the sprite pointer stays
    // valid since callers pass string literals.
    return {name, [sprite, size, life](engine::GameObject& o) {
                auto& r = o.addComponent<engine::SpriteRenderer>();
                r.setSprite(sprite);
                r.sortingOrder = kEffectOrder;
                r.drawSize = engine::Vec2{size, size};
                o.addComponent<Glow>();
                o.addComponent<DisappearScript>().time = life;
            }};
}

}  // namespace

// Built on the first call and kept, so every caller gets the same template.
const engine::Template& explosionTemplate() {
    static const engine::Template t = glowing("Explosion", "explosion", 0.35f, 1.0f);
    return t;
}

const engine::Template& hitSparkTemplate() {
    static const engine::Template t = glowing("HitSpark", "hit_spark", 0.12f, 0.3f);
    return t;
}

}  // namespace scenes
