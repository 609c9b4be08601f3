#include "src/enemies/AsteroidScript.h"

void AsteroidScript::onCreate() {}
void AsteroidScript::onEnable() {
    hp = 10;
    coin = 100.0f;
}
void AsteroidScript::update() {}
void AsteroidScript::onTriggerEnter(engine::Collider&) {}
void AsteroidScript::onLeaveView() {}
void AsteroidScript::OnHitAS(int) {}
void AsteroidScript::AstroidDamageEffectOn() {}
void AsteroidScript::AstroidDamageEffectOff() {}
