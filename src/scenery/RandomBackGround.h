#pragma once
/// A decorative object of the background (a planet, a nebula, a strip of debris) that takes
/// a random look and place every time it is activated, then turns slowly or scrolls by.

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {
class RenderModule;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class RandomBackGround : public engine::Behaviour {
public:
    /// Placement: 0 and 1 turn in the middle of the view (big and slow, small and faster);
    /// 2 lies along the bottom edge, 3 to 5 drift past low or in the middle. Any other value
    /// keeps the editor's look and place.
    std::int32_t type = 0;
    std::vector<const engine::Sprite*> sprites;  ///< the looks to choose from
    engine::SpriteRenderer* spriteRenderer = nullptr;  ///< its own renderer, taken on creation
    float speed = 0.0f;  ///< scrolling of types 2 to 5, world units per second
    bool flagGameScene = false;  ///< types 2 to 5 scroll only when set
    /// On the title and ending screens: the width of the column of texts and controls in
    /// the middle, in canvas units of a 720-high canvas (0: none). A planet or debris placed
    /// over it moves beside it, smaller where the margin is narrow, and stays hidden where
    /// there is no margin at all: scenery never draws over what a player reads or taps.
    float clearColumn = 0.0f;

    void onCreate() override;
    void onEnable() override;
    void update() override;

private:
    void GenerateRandomBG();
    /// Moves a placed planet or debris beside `clearColumn`, or hides it.
    void KeepColumnClear();
    const engine::RenderModule* rendering_ = nullptr;  ///< where the main camera is found
};
