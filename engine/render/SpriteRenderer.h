#pragma once
/// The sprite renderer: draws a sprite at its object's transform, and knows whether the main
/// camera sees it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/render/Rect.h"

namespace engine {

struct Sprite;
class RenderModule;

/// Draws `sprite` tinted by `color`, in `sortingOrder` (then creation order), centred on its
/// pivot at the object's world position, rotated and scaled with it.
/// While active and enabled it takes part in visibility: after every frame's updates the
/// world tells each renderer whether it overlaps the main camera's view, and a renderer that
/// did last frame and no longer does calls `onLeaveView` of its object's enabled behaviours.
/// @warning A renderer that is deactivated forgets that it was seen: an object taken from a
/// pool and placed outside the view will not "leave" it before it has entered.
class SpriteRenderer : public Behaviour {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    /// The image; nullptr draws nothing and has empty bounds. Owned by the world's Sprites.
    const Sprite* sprite = nullptr;
    /// Tint with straight alpha; alpha 0 draws nothing (it may still be "visible").
    Color color{1, 1, 1, 1};
    /// Lower orders draw first (further back); equal orders draw in creation order.
    int sortingOrder = 0;
    /// Mirrors the sprite about its pivot's vertical line.
    bool flipX = false;
    /// The point of the sprite that sits at the object's position: (0,0) bottom-left,
    /// (0.5,0.5) centre, (0,0.5) the middle of the left edge (beams grow from it).
    Vec2 pivot{0.5f, 0.5f};
    /// Size in world units (before the object's scale) instead of the sprite's own:
    /// the sprite is stretched to it, or repeated across it when `tiled`.
    std::optional<Vec2> drawSize;
    /// With `drawSize`: repeat the sprite at its own size instead of stretching it.
    bool tiled = false;
    /// Drawn with a dark outline and a brightened core while the render module's high
    /// contrast is on (what a player must see on any background).
    bool contrast = false;

    /// Shows the sprite `name` (see `Sprites::get`); "" clears it.
    void setSprite(std::string_view name);

    /// The world-space box around the drawn sprite, scale, rotation and pivot included;
    /// computed from the transform as it is now. Empty (at the position) without a sprite.
    Rect bounds() const;
    /// The four corners of the drawn quad in world space: bottom-left, bottom-right,
    /// top-right, top-left of the sprite as drawn (before flipping).
    void corners(Vec2 out[4]) const;
    /// Whether the main camera's view overlapped the bounds at the last visibility check.
    bool isVisible() const { return visible_; }

    /// Drawing order among equal sorting orders: increases with every renderer made.
    std::uint64_t creationOrder() const { return creation_; }
    /// The drawn size in world units before scaling (drawSize or the sprite's size).
    Vec2 size() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderModule;
    RenderModule* module_ = nullptr;
    std::uint64_t creation_;
    std::size_t slot_ = 0;  ///< index in the module's list while registered
    bool registered_ = false;
    bool visible_ = false;
};

}  // namespace engine
