#include "src/scenery/CameraControl.h"

#include "engine/World.h"

void CameraControl::start() {
    originalPos = transform().position();
    CameraShaking = false;
}

void CameraControl::ShakeCamera(float shaking) {
    shakes = shaking;
    originalPos = transform().position();
    CameraShaking = true;
}

void CameraControl::fixedUpdate() {
    if (shakes > 0) {
        transform().setLocalPosition(originalPos + world().random().insideUnitSphere() * shakeAmount);
        // While it shakes the camera also stands 5 units further back.
        transform().translate({0, 0, -5});
        shakes -= world().time().fixedDeltaTime() * decreaseFactor;
    } else {
        shakes = 0;
        transform().setLocalPosition(originalPos);
        CameraShaking = false;
    }
}
