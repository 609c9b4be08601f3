#pragma once
/// The space behind every scene: a far sky with its dust, three rows of stars at their own
/// speeds (parallax), and the random decorations a stage start re-rolls.

namespace engine {
class Camera;
class GameObject;
class World;
}  // namespace engine

namespace scenes {

/// What the background is made of.
struct BackgroundParts {
    engine::GameObject* rows = nullptr;  ///< "Background": the scrolling rows of tiles
    engine::GameObject* randomBG = nullptr;  ///< "RandomBG": the decorations; reactivating re-rolls them
};

/// Builds the background for the view of `camera`, its tiles laid from the view's left edge.
/// In the game scene (`gameScene`) the decorations drift by; on the title and ending screens
/// they stay where they fall, while the rows still scroll.
BackgroundParts buildBackground(engine::World& w, const engine::Camera& camera, bool gameScene);

}  // namespace scenes
