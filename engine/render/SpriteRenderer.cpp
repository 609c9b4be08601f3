/*
 * Ties a sprite to the world's RenderModule and works out the quad it covers. Enabling finds the
 * module on first use and registers with it, while disabling or destruction takes the renderer off
 * again. The size feeds the corners and the corners feed the bounds.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// Creation order across every world of the process: only the relative order matters.
std::uint64_t nextCreation = 1;
}  // namespace

SpriteRenderer::SpriteRenderer() : creation_(nextCreation++) {}

SpriteRenderer::~SpriteRenderer() {
    if (registered_ && module_) module_->remove(*this);
}

void SpriteRenderer::setSprite(std::string_view name) { sprite = name.empty() ? nullptr : Sprites::get(world(), name); }

void SpriteRenderer::onEnable() {
    if (!module_) module_ = &ensureRendering(world());
    module_->add(*this);
}

void SpriteRenderer::onDisable() {
    if (module_) module_->remove(*this);
    visible_ = false;
}

Vec2 SpriteRenderer::size() const {
    if (drawSize) return *drawSize;
    return sprite ? sprite->worldSize() : Vec2{};
}

void SpriteRenderer::corners(Vec2 out[4]) const {
    const Transform& t = transform();
    const Vec3 p = t.position();
    const Vec3 s = t.lossyScale();
    const float rotation = t.rotation();
    const Vec2 sz = size();
    // Offsets are measured from the pivot, which therefore lands on the object's position: at
    // width 4, pivot x 0 gives 0 and 4, pivot x 0.5 gives -2 and 2.
    const float x0 = -pivot.x * sz.x, x1 = (1.0f - pivot.x) * sz.x;
    const float y0 = -pivot.y * sz.y, y1 = (1.0f - pivot.y) * sz.y;
    const float sx = flipX ? -s.x : s.x;
    const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) out[i] = p.xy() + engine::rotate({local[i].x * sx, local[i].y * s.y}, rotation);
}

Rect SpriteRenderer::bounds() const {
    if (!sprite && !drawSize) {
        const Vec2 p = transform().position().xy();
        return {p, p};
    }
    Vec2 c[4];
    corners(c);
    // Starting from a real corner keeps the world origin out of the box.
    Rect r{c[0], c[0]};
    for (int i = 1; i < 4; ++i) r.encapsulate(c[i]);
    return r;
}

}  // namespace engine
