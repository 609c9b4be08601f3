#include "src/scenery/CameraControl.h"

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "src/shared/Options.h"

void CameraControl::start() {
    originalPos = transform().position();
    CameraShaking = false;
}

void CameraControl::ShakeCamera(float shaking) {
    shakes = shaking;
    // A shake that starts while another runs would rest at the shaken position for good.
    if (!CameraShaking) originalPos = transform().position();
    CameraShaking = true;
}

void CameraControl::fixedUpdate() {
    if (shakes > 0) {
        // Drawn with a still camera too, so the game plays the same either way.
        const engine::Vec3 shaken = originalPos + world().random().insideUnitSphere() * shakeAmount;
        if (Options::ScreenShake()) {
            transform().setLocalPosition(shaken);
            // While it shakes the camera also stands 5 units further back.
            transform().translate({0, 0, -5});
        }
        shakes -= world().time().fixedDeltaTime() * decreaseFactor;
    } else {
        shakes = 0;
        transform().setLocalPosition(originalPos);
        CameraShaking = false;
    }
}

void CameraControl::ShakeMain(engine::World& world, float shaking) {
    if (engine::Camera* cam = engine::Camera::main(world))
        if (auto* shake = cam->gameObject().getComponent<CameraControl>()) shake->ShakeCamera(shaking);
}
