#include "src/projectiles/ShieldEffect.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "src/game/GameManager.h"
#include "src/shared/FormatN0.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

void ShieldEffect::onCreate() {
    if (!spriteRenderer) spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    if (spriteRenderer) _Update(false);
}

void ShieldEffect::onEnable() {
    const float full = manager ? manager->maxShieldTime : 0.0f;
    time = static_cast<std::int32_t>(full);
    oneSecDelay = 0;
    if (engine::Text* display = Second.get()) display->gameObject().setActive(true);
    ShowSeconds(full);
}

// The display lives on the HUD, not on the shield, so it leaves with the shield.
void ShieldEffect::onDisable() {
    if (engine::Text* display = Second.get()) display->gameObject().setActive(false);
}

void ShieldEffect::update() {
    _Update(true);
    DispSeconds();
}

void ShieldEffect::_Update(bool update) {
    if (mode != Mode::PingPong || !spriteRenderer) return;
    spriteRenderer->color = pingPong.Step(spriteRenderer->color, update, world().time().deltaTime());
}

void ShieldEffect::DispSeconds() {
    oneSecDelay += world().time().deltaTime();
    if (oneSecDelay < 1.0f) return;
    time = std::max(time - 1, 0);
    oneSecDelay = 0;
    ShowSeconds(time);
}

void ShieldEffect::ShowSeconds(double seconds) {
    if (engine::Text* display = Second.get()) display->setText(formatN0(seconds));
}

void ShieldEffect::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& target = other.gameObject();
    const std::string& tag = target.tag();
    if (tag == "Asteroid" || tag == "Enemy" || tag == "Boss") {
        Kill(target);
    } else if (tag == "Boss1" || tag == "Station") {
        if (!Kill(target) || !manager) return;
        manager->bossStat = GameManager::kBossDestroyed;
        manager->StageEndDo();
    } else if (tag == "EnemyShot" || tag == "EnemyShotBoss") {
        target.setActive(false);
        if (shotEffect) world().instantiate(shotEffect, target.transform().position());
        SoundManager::Play("shoot");
    }
    // Enemy beams ("Laser") go through the shield, and so does everything else.
}

bool ShieldEffect::Kill(engine::GameObject& target) {
    // Every contact of a physics step is reported, even one whose object an earlier contact
    // of the same step destroyed: that object is not destroyed, counted or cleared again.
    if (!target.activeSelf()) return false;
    target.setActive(false);
    if (explosion) world().instantiate(explosion, target.transform().position());
    SoundManager::Play("explosion");
    GlobalData::CountHitEnemy(1);
    return true;
}
