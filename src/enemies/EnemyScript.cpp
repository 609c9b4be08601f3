#include "src/enemies/EnemyScript.h"

void EnemyScript::onCreate() {
    itemObjs2 = {"ItemCoin", "ItemPower", "ItemBoom", "ItemBlueLaser", "ItemRedLaser", "ItemShield"};
}
void EnemyScript::onEnable() {}
void EnemyScript::update() {}
void EnemyScript::onTriggerEnter(engine::Collider&) {}
void EnemyScript::onLeaveView() {}
void EnemyScript::OnHit(int) {}
void EnemyScript::EnemyDamageEffectOn() {}
void EnemyScript::EnemyDamageEffectOff() {}
void EnemyScript::OffBoomEffect() {}
void EnemyScript::CheckBombPosition() {}
void EnemyScript::Stop() {}
void EnemyScript::Think() {}
void EnemyScript::FireForward() {}
void EnemyScript::FireShot() {}
void EnemyScript::FireArc() {}
void EnemyScript::FireAround() {}
void EnemyScript::YellowLaserOn() {}
void EnemyScript::YellowLaserOff() {}
void EnemyScript::PurpleLaserOn() {}
void EnemyScript::PurpleLaserOff() {}
void EnemyScript::BossMove() {}
void EnemyScript::UpdateHealthBar() {}
