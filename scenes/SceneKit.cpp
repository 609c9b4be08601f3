/*
 * Builds cameras, sprites and UI elements from world objects and components, returning a reference
 * so the caller can set what the helper leaves at its default. The UI helpers stack: element()
 * places a rectangle, label() and image() draw in it, and button() and toggle() put a control on
 * an image's own object. Both controls finish in bind(), which sets the operation name together
 * with the callback.
 */
#include "scenes/SceneKit.h"

#include <utility>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace scenes::kit {

using engine::GameObject;
using engine::Vec2;
using engine::World;

engine::Camera& mainCamera(World& w, engine::Color background) {
    GameObject& o = w.createObject("Main Camera");
    o.setTag("MainCamera");
    o.transform().setPosition({0, 0, -10});
    auto& cam = o.addComponent<engine::Camera>();
    cam.background = background;
    return cam;
}

engine::SpriteRenderer& sprite(World& w, const char* name, const char* image, int order, engine::Vec3 at,
                               GameObject* parent) {
    GameObject& o = w.createObject(name, parent);
    // With no parent, the local position is also the world position.
    o.transform().setLocalPosition(at);
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.setSprite(image);
    r.sortingOrder = order;
    return r;
}

GameObject& element(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size) {
    GameObject& o = w.createObject(name, &parent);
    o.addComponent<engine::UiRect>().place(at, pos, size);
    return o;
}

engine::Text& label(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size, const char* text,
                    int fontSize, engine::Text::Align align) {
    auto& t = element(w, name, parent, at, pos, size).addComponent<engine::Text>();
    t.fontSize = fontSize;
    t.align = align;
    t.setText(text);
    return t;
}

engine::Image& image(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size, const char* image) {
    auto& i = element(w, name, parent, at, pos, size).addComponent<engine::Image>();
    i.setSprite(image);
    return i;
}

// Both fields are overwritten, so binding a button a second time drops its earlier action.
engine::Button& bind(engine::Button& button, const char* operation, std::function<void()> action) {
    button.operation = operation;
    button.onClick = std::move(action);
    return button;
}

engine::Toggle& bind(engine::Toggle& toggle, const char* operation, std::function<void(bool)> action) {
    toggle.operation = operation;
    toggle.onValueChanged = std::move(action);
    return toggle;
}

engine::Button& button(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size, const char* face,
                       const char* operation, std::function<void()> action) {
    // The control shares the image's object, so code holding the button can reach its face through
    // getComponent, as menuButton() does to tint it.
    GameObject& o = image(w, name, parent, at, pos, size, face).gameObject();
    return bind(o.addComponent<engine::Button>(), operation, std::move(action));
}

engine::Text& caption(World& w, engine::Button& button, const char* text, int fontSize) {
    GameObject& o = button.gameObject();
    // The button's object must carry a UiRect, as element() gives it. The size is read once, so
    // set the button's final size before adding the caption.
    const Vec2 size = o.getComponent<engine::UiRect>()->size;
    return label(w, "Label", o, kCentre, {0, 0}, size, text, fontSize);
}

engine::Toggle& toggle(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size,
                       const char* operation, std::function<void(bool)> action) {
    GameObject& o = image(w, name, parent, at, pos, size, "toggle_off").gameObject();
    // The "on" picture is a child of the "off" face with the same size and centre, so it covers
    // that face exactly.
    engine::Image& check = image(w, "Checkmark", o, kCentre, {0, 0}, size, "toggle_on");
    auto& t = o.addComponent<engine::Toggle>();
    t.graphic = &check;
    return bind(t, operation, std::move(action));
}

}  // namespace scenes::kit
