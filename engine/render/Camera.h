#pragma once
/// The orthographic camera: which part of the world the screen shows.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class RenderModule;

/// An orthographic camera looking along +z at its object's x and y. Its view always spans
/// `halfWidth` units either side of the camera horizontally; the height follows the screen's
/// aspect, so a wider window shows less of the world vertically.
/// Screen points are in logical pixels (the input's coordinates): origin top-left, y down.
/// The first camera made that is active and enabled is the main camera.
class Camera : public Behaviour {
public:
    /// Half the view's width in world units: x from −8 to 8 around the camera by default.
    float halfWidth = 8.0f;
    /// The colour the frame is cleared to before anything is drawn.
    Color background{0, 0, 0, 1};

    /// The main camera of `world`, or nullptr when none is active.
    static Camera* main(World& world);

    /// The world point under the screen point (x, y); its z is the camera's z plus `screenPx.z`,
    /// so passing the depth −(camera z) lands on the plane z = 0.
    Vec3 screenToWorldPoint(Vec3 screenPx) const;
    /// The screen point (logical pixels) where a world point appears; its z is ignored.
    Vec2 worldToScreenPoint(Vec3 world) const;
    /// The part of the world the view shows, in world units.
    Rect viewRect() const;
    /// Half the view's height in world units at the current screen size.
    float halfHeight() const;

    Camera();
    ~Camera() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderModule;
    Vec2 screen() const;
    RenderModule* module_ = nullptr;
    std::uint64_t creation_;
    bool registered_ = false;
};

}  // namespace engine
