#include "src/enemies/EnemyScript.h"

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/CoinScript.h"
#include "src/projectiles/Launch.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

void EnemyScript::onCreate() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    itemObjs2 = {"ItemCoin", "ItemPower", "ItemBoom", "ItemBlueLaser", "ItemRedLaser", "ItemShield"};
}

void EnemyScript::onEnable() {
    switch (type) {
    case 0:
        hp = 10;
        speed = 1.5f;
        coin = 100;
        break;
    case 1:
        hp = 20;
        speed = 4;
        coin = 100;
        break;
    case 2:
        hp = 30;
        speed = 5;
        coin = 100;
        break;
    case 3:
        hp = 80;
        hpAll = 80;
        speed = 1.2f;
        coin = 200;
        break;
    case 4:
        hp = 150;
        speed = 1;
        coin = 500;
        break;
    case 5:
        // The spawner gives the boss its hit points after this.
        speed = 1;
        coin = 1000;
        if (healthBarFill) healthBarFill->fillAmount = 1.0f;
        if (healthBar) healthBar->setActive(false);
        bossMoveStep = 0;
        flagLaserOK = false;
        invoke<&EnemyScript::Stop>("Stop", 3.0f);
        break;
    case 6:
        hp = 80;
        speed = 1;
        laserYellowDelay = 0;
        laserToggle = false;
        if (laserAttack) laserAttack->setActive(false);
        break;
    case 7:
        hp = 40;
        speed = 8;
        break;
    case 8:
        hp = 40;
        speed = 3;
        break;
    default: break;
    }
}

void EnemyScript::update() {
    if (!gameObject().activeInHierarchy()) return;
    const float dt = world().time().deltaTime();
    CheckBombPosition();
    UpdateLaserAttack();
    if (type == 4 || type == 5) {
        BossMove();
        UpdateHealthBar();
    } else if (type == 3) {
        transform().rotate(100.0f * dt);
    }
    if (type < 0 || type > 5) return;
    time += dt;
    if (time < enemyShotDelay) return;
    time = 0;
    if (type == 5) return;  // the boss fires from its patterns
    Volley();
}

void EnemyScript::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("BorderBullet")) gameObject().setActive(false);
}

void EnemyScript::onLeaveView() { gameObject().setActive(false); }

void EnemyScript::Volley() {
    const engine::Vec3 p = transform().position();
    const auto towardPlayer = [this](engine::Vec3 from, float magnitude) {
        if (!player) return engine::Vec2{-magnitude, 0.0f};
        return Along((player->transform().position() - from).xy(), magnitude);
    };
    switch (type) {
    case 0: Fire("EnemyBulletA", p, {-10, 0}, false); break;
    case 1: {
        const engine::Vec3 at{p.x - 0.2f, p.y - 0.2f, p.z};
        Fire("EnemyBulletB", at, towardPlayer(at, 8), false);
        break;
    }
    case 2:
        Fire("EnemyBulletA", {p.x - 0.7f, p.y + 0.2f, p.z}, {-13, 0}, false);
        Fire("EnemyBulletA", {p.x - 0.7f, p.y - 0.2f, p.z}, {-13, 0}, false);
        Fire("EnemyBulletB", p, towardPlayer(p, 8), false);
        break;
    case 3: {
        const engine::Vec3 at{p.x - 0.7f, p.y + 0.1f, p.z};
        Fire("BossBulletA", at, {-10, 0}, true);
        Fire("BossBulletA", at, Along({-9.5f, 2}, 10), true);
        Fire("BossBulletA", at, Along({-9.5f, -2}, 10), true);
        break;
    }
    case 4: {
        // The slanted shots keep their raw length (about 9.71), slightly slower than the middle one.
        const engine::Vec3 at{p.x - 0.7f, p.y + 0.1f, p.z};
        Fire("BossBulletA", at, {-10, 0}, true);
        Fire("BossBulletA", at, {-9.5f, 2}, true);
        Fire("BossBulletA", at, {-9.5f, -2}, true);
        break;
    }
    default: break;
    }
}

void EnemyScript::Fire(const char* kind, engine::Vec3 at, engine::Vec2 impulse, bool resetRotation) {
    if (!objectManager) return;
    engine::GameObject* bullet = objectManager->MakeObj(kind);
    if (!bullet) return;
    bullet->transform().setPosition(at);
    if (resetRotation) bullet->transform().setRotation(0.0f);
    LaunchFromRest(*bullet, impulse);
}

void EnemyScript::UpdateLaserAttack() {
    if (type != 6 || transform().position().x > 8.0f) return;
    laserYellowDelay += world().time().deltaTime();
    const bool flip = laserToggle ? laserYellowDelay > 0.7f : laserYellowDelay > 1.4f;
    if (!flip) return;
    laserYellowDelay = 0;
    laserToggle = !laserToggle;
    if (laserAttack) laserAttack->setActive(laserToggle);
}

void EnemyScript::CheckBombPosition() {
    if (type != 8 || !gameObject().activeInHierarchy() || transform().position().x > -3.0f) return;
    if (boomEffect && boomEffect->activeSelf()) return;
    if (boomEffect) boomEffect->setActive(true);
    invoke<&EnemyScript::OffBoomEffect>("OffBoomEffect", 1.0f);
    CameraControl::ShakeMain(world(), 0.05f);
    gameObject().setActive(false);
    if (player)
        if (auto* ship = player->getComponent<PlayerScript>()) ship->PlayerDestroy();
}

void EnemyScript::OffBoomEffect() {
    if (boomEffect) boomEffect->setActive(false);
}

void EnemyScript::EnemyDamageEffectOn() {
    if (spriteRenderer && sprites.size() > 1) spriteRenderer->sprite = sprites[1];
    invoke<&EnemyScript::EnemyDamageEffectOff>("EnemyDamageEffectOff", 0.1f);
}

void EnemyScript::EnemyDamageEffectOff() {
    if (spriteRenderer && !sprites.empty()) spriteRenderer->sprite = sprites[0];
}

void EnemyScript::OnHit(int dmg) {
    hp -= static_cast<float>(dmg);
    if (hp > 0) return;
    const engine::Vec3 here = transform().position();
    engine::Random& random = world().random();
    if (objectManager) {
        const bool item = random.range(0, 1) == 1;
        const std::string& kind = itemObjs2[item ? static_cast<std::size_t>(random.range(1, 5)) : 0];
        if (engine::GameObject* drop = objectManager->MakeObj(kind)) {
            drop->transform().setPosition(here);
            if (!item)
                if (auto* coinScript = drop->getComponent<CoinScript>()) coinScript->coinSize = coin;
        }
    }
    SoundManager::Play("explosion");
    if (explosion) world().instantiate(explosion, here);
    GlobalData::CountHitEnemy(1);
    gameObject().setActive(false);
    transform().setRotation(0.0f);
    if (type == 5) {
        if (GameManager::instance) GameManager::instance->bossStat = GameManager::kBossDestroyed;
        if (manager) manager->StageEnd();
    }
}

// The boss's attack cycle, bobbing and health bar arrive with the boss fights.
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
