#pragma once
/// What every scene builds the same way: the main camera, sprite objects, UI elements,
/// labels, images, buttons and toggles. A control is bound to its operation in the same call
/// that gives it its action, so the name the trace and input scripts use and what the
/// control does cannot drift apart.

#include <functional>

#include "engine/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class Image;
class SpriteRenderer;
class Toggle;
class World;
}  // namespace engine

namespace scenes::kit {

/// Anchors of a UI element within its parent.
inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vec2 kTopLeft{0, 1};
inline constexpr engine::Vec2 kTopRight{1, 1};

/// The scene's main camera ("Main Camera", tagged "MainCamera") at z −10, cleared to
/// `background`.
engine::Camera& mainCamera(engine::World& w, engine::Color background);

/// An object drawing sprite `image` at sorting order `order`, at `at` (local to `parent` when
/// one is given).
engine::SpriteRenderer& sprite(engine::World& w, const char* name, const char* image, int order = 0,
                               engine::Vec3 at = {}, engine::GameObject* parent = nullptr);

/// A UI element under `parent`: its anchor and pivot both `at`, offset `pos`, size `size`
/// (reference pixels).
engine::GameObject& element(engine::World& w, const char* name, engine::GameObject& parent, engine::Vec2 at,
                            engine::Vec2 pos, engine::Vec2 size);

/// A text element showing `text`.
engine::Text& label(engine::World& w, const char* name, engine::GameObject& parent, engine::Vec2 at, engine::Vec2 pos,
                    engine::Vec2 size, const char* text, int fontSize,
                    engine::Text::Align align = engine::Text::Align::Center);

/// An image element showing sprite `image`.
engine::Image& image(engine::World& w, const char* name, engine::GameObject& parent, engine::Vec2 at, engine::Vec2 pos,
                     engine::Vec2 size, const char* image);

/// Binds `button` to `operation`, which `action` carries out.
engine::Button& bind(engine::Button& button, const char* operation, std::function<void()> action);
/// Binds `toggle` to `operation`, which `action` carries out with the state a tap produced.
engine::Toggle& bind(engine::Toggle& toggle, const char* operation, std::function<void(bool)> action);

/// A button element with face `face`, bound to `operation` and its `action`.
engine::Button& button(engine::World& w, const char* name, engine::GameObject& parent, engine::Vec2 at,
                       engine::Vec2 pos, engine::Vec2 size, const char* face, const char* operation,
                       std::function<void()> action);

/// A caption over `button`, filling it.
engine::Text& caption(engine::World& w, engine::Button& button, const char* text, int fontSize);

/// An on/off toggle element ("toggle_off" face, "toggle_on" checkmark) bound to `operation`
/// and its `action`.
engine::Toggle& toggle(engine::World& w, const char* name, engine::GameObject& parent, engine::Vec2 at,
                       engine::Vec2 pos, engine::Vec2 size, const char* operation, std::function<void(bool)> action);

}  // namespace scenes::kit
