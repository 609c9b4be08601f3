#include "src/player/PlayerScript.h"

void PlayerScript::onCreate() {
    min = {-8.0f, -3.5f, 0.0f};
    max = {8.0f, 3.5f, 0.0f};
}
void PlayerScript::onEnable() {}
void PlayerScript::update() {}
void PlayerScript::onTriggerEnter(engine::Collider&) {}
void PlayerScript::Unbeatable() {}
void PlayerScript::MoveMobile() {}
engine::Vec3 PlayerScript::GetInputPosition(engine::Vec3 position) { return position; }
engine::Vec3 PlayerScript::CheckPlayerBoundary(float x, float y) { return {x, y, 0.0f}; }
void PlayerScript::PlayerShot() {}
void PlayerScript::PlayerNormalShot() {}
void PlayerScript::PlayerThreeShot() {}
void PlayerScript::PlayerDestroy() {}
void PlayerScript::PlayerDamageEffectOn() {}
void PlayerScript::PlayerDamageEffectOff() {}
void PlayerScript::OnVibrate() {}
void PlayerScript::Boom() {}
