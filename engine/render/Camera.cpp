/*
 * Maps between screen pixels and world units for an orthographic view, and keeps the camera listed
 * with the render module while enabled. Both conversions go through the same view rectangle and
 * clamped screen size, so they undo each other in x and y.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
std::uint64_t nextCreation = 1;
// Keeps the view's width above zero, since `worldToScreenPoint` divides by it.
constexpr float kMinHalfWidth = 1e-3f;
}  // namespace

Camera::Camera() : creation_(nextCreation++) {}

Camera::~Camera() {
    // The module's destructor clears `registered_`, so a camera that outlives it does not touch
    // the dangling pointer.
    if (registered_ && module_) module_->remove(*this);
}

void Camera::onEnable() {
    if (!module_) module_ = &ensureRendering(world());
    module_->add(*this);
}

void Camera::onDisable() {
    if (module_) module_->remove(*this);
}

Camera* Camera::main(World& world) {
    const RenderModule* m = world.module<RenderModule>();
    return m ? m->mainCamera() : nullptr;
}

Vec2 Camera::screen() const {
    const Vec2 s = world().input().screenSize();
    return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

float Camera::halfHeight() const {
    const Vec2 s = screen();
    // Half width 8 on a 1280 by 720 screen gives 4.5.
    return std::max(halfWidth, kMinHalfWidth) * s.y / s.x;
}

Rect Camera::viewRect() const {
    const Vec2 c = transform().position().xy();
    const float hw = std::max(halfWidth, kMinHalfWidth);
    const float hh = halfHeight();
    return {{c.x - hw, c.y - hh}, {c.x + hw, c.y + hh}};
}

Vec3 Camera::screenToWorldPoint(Vec3 screenPx) const {
    const Vec2 s = screen();
    const Rect v = viewRect();
    const float x = v.min.x + screenPx.x / s.x * v.width();
    // Measured down from the top edge because screen y grows downwards.
    const float y = v.max.y - screenPx.y / s.y * v.height();
    return {x, y, transform().position().z + screenPx.z};
}

Vec2 Camera::worldToScreenPoint(Vec3 p) const {
    const Vec2 s = screen();
    const Rect v = viewRect();
    return {(p.x - v.min.x) / v.width() * s.x, (v.max.y - p.y) / v.height() * s.y};
}

}  // namespace engine
