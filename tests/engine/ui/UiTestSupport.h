/*
 * Builds a 1280×720 world with one canvas and records what happens in it. Tests add elements or
 * buttons, drive them with touch() and release(), which each run a frame so the input is
 * processed, and then read the collected logs and clicks. The log listener and click handlers hold
 * the address of this object, so it must stay where it was constructed.
 */
#pragma once
// A world with one canvas and helpers to hang UI elements on it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;

inline World::Options quiet() {
    World::Options o;
    o.quietLog = true;
    return o;
}

class UiWorld {
public:
    UiWorld() : world(quiet()) {
        world.log().setListener([this](std::string_view line) { logs.emplace_back(line); });
        world.input().setScreenSize({1280, 720});
        canvasObject = &world.createObject("Canvas");
        canvas = &canvasObject->addComponent<Canvas>();
        ui = world.module<UiSystem>();
    }

    /// An element with a rectangle: anchor and pivot at `at`, offset `pos`, `size`.
    GameObject& element(std::string name, Vec2 at, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        // Without a parent the element hangs directly on the canvas, which is what brings it into
        // the layout.
        GameObject& o = world.createObject(std::move(name), parent ? parent : canvasObject);
        o.addComponent<UiRect>().place(at, pos, size);
        return o;
    }
    /// A button that counts its clicks.
    Button& button(std::string name, std::string op, Vec2 at, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        Button& b = element(std::move(name), at, pos, size, parent).addComponent<Button>();
        b.operation = std::move(op);
        // Reads the operation at the moment of the click, so a name changed later by a test is the
        // one recorded.
        b.onClick = [this, &b] { clicks.push_back(b.operation); };
        return b;
    }
    void frame() { world.frame(1.0f / 60.0f); }
    void touch(Vec2 p) {
        world.input().fingerDown(0, p);
        frame();
    }
    void release() {
        world.input().fingerUp(0);
        frame();
    }

    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    UiSystem* ui = nullptr;
    std::vector<std::string> logs;
    std::vector<std::string> clicks;
};

}  // namespace uitest
