/*
 * Turns held keys, the d-pad and the stick into a synthetic finger that drags the ship as a real
 * touch does. Each frame update handles the pause and bomb presses, then either lets go or passes
 * the wanted direction to Steer. Steer eases velocity_ towards it, limits the step with the ship's
 * own boundary check and shifts the finger by the matching pixels. The velocity and finger
 * position carry the drag from frame to frame, and LiftFinger ends it.
 */
#include "src/player/KeyControls.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "src/pilot/Pilot.h"
#include "src/player/PlayerScript.h"

namespace {

bool held(const engine::Input& in, const char* key1, const char* key2, const char* pad) {
    return in.keyHeld(key1) || in.keyHeld(key2) || in.padHeld(pad);
}

/// `v` moved towards `target` by at most `step`.
engine::Vec2 approach(engine::Vec2 v, engine::Vec2 target, float step) {
    // Within one step the target itself is returned, so the speed lands on exactly zero, which
    // Steer tests for, and a zero length is not divided by. From (0, 0) towards (9, 0) with step 1
    // the result is (1, 0).
    const engine::Vec2 d = target - v;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= step) return target;
    return v + d * (step / len);
}

}  // namespace

engine::Vec2 KeyControls::Wanted() const {
    const engine::Input& in = world().input();
    // Screen up is world up: y grows upwards in the world.
    engine::Vec2 d{0, 0};
    if (held(in, "Left", "A", "dpleft")) d.x -= 1;
    if (held(in, "Right", "D", "dpright")) d.x += 1;
    if (held(in, "Up", "W", "dpup")) d.y += 1;
    if (held(in, "Down", "S", "dpdown")) d.y -= 1;
    const engine::Vec2 stick{in.axis("leftx"), -in.axis("lefty")};
    const float s = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    // Rescaled so the push starts from zero at the rim of the dead zone: with 0.2, a stick at 0.6
    // gives (0.6 - 0.2) / 0.8 = 0.5. Dividing by s leaves only its direction.
    if (s > deadZone) d = d + stick * ((std::min(s, 1.0f) - deadZone) / (1.0f - deadZone) / s);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    return len > 1.0f ? d * (1.0f / len) : d;
}

void KeyControls::update() {
    // A game that plays itself has its pilot's hands on the controls.
    if (Pilot::instance) return;
    engine::Input& in = world().input();
    engine::UiSystem* ui = world().module<engine::UiSystem>();
    const bool panel = ui && ui->focusActive();
    if (ui) {
        auto press = [&](const char* op) {
            engine::Vec2 at;
            if (ui->tapPoint(op, at)) ui->pressOperation(op);
        };
        if (in.keyPressed("P") || in.padPressed("start")) press("MenuActive");
        else if (!panel && (in.keyPressed("Space") || in.keyPressed("X") || in.padPressed("a")))
            press("BoomTriggerButton");
    }

    bool fingerOnScreen = false;
    for (int i = 0; i < in.touchCount(); ++i) {
        const engine::Touch& t = in.touch(i);
        // The keys' own finger must not count here, or steering would cancel itself on the next
        // frame.
        if (t.fingerId != engine::kStickFingerId && t.phase != engine::TouchPhase::Ended &&
            t.phase != engine::TouchPhase::Canceled)
            fingerOnScreen = true;
    }
    const bool canSteer = player && player->gameObject().activeInHierarchy() && !player->isStageFinish;
    if (panel || fingerOnScreen || !canSteer) {
        velocity_ = {};
        LiftFinger();
        return;
    }
    Steer(Wanted(), world().time().deltaTime());
}

void KeyControls::Steer(engine::Vec2 wanted, float dt) {
    const engine::Vec2 target = wanted * maxSpeed;
    const bool speedingUp = wanted.x != 0 || wanted.y != 0;
    velocity_ = approach(velocity_, target, (speedingUp ? acceleration : stopping) * dt);
    if (velocity_.x == 0 && velocity_.y == 0) {
        LiftFinger();
        return;
    }
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera || dt <= 0) return;
    engine::Input& in = world().input();
    if (!fingerDown_) {
        // The finger goes down first and anchors the drag; it moves from the next frame on.
        finger_ = in.screenSize() * 0.5f;
        in.fingerDown(engine::kStickFingerId, finger_);
        fingerDown_ = true;
        return;
    }
    // Only as far as the play area lets the ship go; against its edge the speed that way ends,
    // so the finger never wanders off.
    const engine::Vec3 from = player->transform().position();
    const engine::Vec3 to = player->CheckPlayerBoundary(from.x + velocity_.x * dt, from.y + velocity_.y * dt);
    if (to.x == from.x) velocity_.x = 0;
    if (to.y == from.y) velocity_.y = 0;
    // The finger shifts by the screen distance between the two world points, so the drag gives the
    // ship this same step whatever the camera's scale.
    const engine::Vec2 a = camera->worldToScreenPoint(from), b = camera->worldToScreenPoint(to);
    const engine::Vec2 next = finger_ + (b - a);
    if (next.x == finger_.x && next.y == finger_.y) return;
    finger_ = next;
    in.fingerMove(engine::kStickFingerId, finger_);
}

void KeyControls::LiftFinger() {
    if (!fingerDown_) return;
    world().input().fingerUp(engine::kStickFingerId);
    fingerDown_ = false;
}

// Without this the finger would stay pressed after the component stops updating.
void KeyControls::onDisable() {
    velocity_ = {};
    LiftFinger();
}
