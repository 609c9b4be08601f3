// The pilot's object: the pilot itself and, over everything else, the demonstration's caption.

#include "scenes/PilotSection.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "scenes/SceneKit.h"
#include "src/pilot/Pilot.h"

namespace scenes {

namespace {

/// Above the game's HUD and panels.
constexpr int kCaptionOrder = 100;
constexpr engine::Vec2 kTopCentre{0.5f, 1.0f};

}  // namespace

engine::Template pilotTemplate(bool demo) {
    return {"Pilot", [demo](engine::GameObject& root) {
                auto& pilot = root.addComponent<Pilot>();
                pilot.demo = demo;
                if (!demo) return;  // a run that plays itself says nothing about it
                engine::World& w = root.world();
                engine::GameObject& canvas = w.createObject("DemoCaption", &root);
                canvas.addComponent<engine::Canvas>().sortingOrder = kCaptionOrder;
                engine::Text& text =
                    kit::label(w, "Caption", canvas, kTopCentre, {0, -100}, {900, 64}, "DEMO — tap to play", 44);
                text.raycastTarget = false;  // a tap on it is a tap to play
                pilot.caption = &canvas;
            }};
}

void addAutoplayPilot(engine::World& w) {
    if (!w.autoplay() || Pilot::instance) return;
    w.instantiate(pilotTemplate(false), {});
}

}  // namespace scenes
