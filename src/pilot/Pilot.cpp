#include "src/pilot/Pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/SameMath.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "src/enemies/EnemyScript.h"
#include "src/enemies/EnemyTypes.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/projectiles/BeamEffectEnemy.h"
#include "src/shared/GlobalData.h"

Pilot* Pilot::instance = nullptr;

namespace {

using engine::Vec2;

/// What a contact costs: ramming and beams take a life, a bullet one hull point of 20.
constexpr float kLethal = 40.0f;
constexpr float kBullet = 5.0f;
/// Closer than this to something harmful starts to feel unsafe (world units); ships that
/// charge and beams that sweep earn a wider berth.
constexpr float kMargin = 0.45f;
constexpr float kLethalMargin = 0.9f;
/// Where a foe's beam will flash on is as good as lit, only a little less sure.
constexpr float kDormantBeam = 0.6f;
/// The moments ahead at which a candidate move is judged, and how much each one counts.
constexpr float kAhead[] = {0.05f, 0.15f, 0.3f, 0.5f, 0.75f};
constexpr float kAheadWeight[] = {1.0f, 1.0f, 0.8f, 0.45f, 0.25f};
constexpr float kSoon = 0.3f;
/// The slower speed of the moves tried, as a share of the full one.
constexpr float kSlow = 0.4f;
/// How strongly the pilot is drawn to its goal, per world unit away.
constexpr float kGoalPull = 0.6f;
/// The finger stays this far (pixels) inside the screen; nearer the edge it lifts and
/// touches down again in the middle, as a thumb would.
constexpr float kFingerMargin = 40.0f;
/// Seconds between two bombs: one flash clears what cornered the ship.
constexpr float kBombRest = 1.5f;
/// The bomber (`enemy_type::kBomber`) blows the ship up once it gets past x -3: shoot it down first.
constexpr float kBomberLine = -3.0f;
/// How far short of its line a bomber gets before the bomb goes, when shots have not done it.
constexpr float kBomberLastChance = 1.2f;
/// A boss whose centre is left of this is in view: one the pilot can see to bomb.
constexpr float kInView = 7.5f;
/// Out of a sweeping beam's fan (60 degrees wide): this far left of its root and above or below.
constexpr Vec2 kBesideTheFan{2.5f, 2.8f};
/// The progress keys a demonstration starts without (the settings stay).
constexpr const char* kProgressKeys[] = {"Stage", "Score", "Boom", "Power", "Coin", "OldCoin", "Energy"};

float lengthOf(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

/// How an object's tag makes the pilot treat it: 0 ignore, > 0 avoid, < 0 collect.
float weightOf(std::string_view tag, bool bossDown, bool& lethal) {
    lethal = false;
    if (tag == "EnemyShot") return kBullet;
    if (tag == "EnemyShotBoss") return bossDown ? 0.0f : kBullet;  // harmless once the boss is down
    if (tag == "Enemy" || tag == "Boss" || tag == "Boss1" || tag == "Station" || tag == "Asteroid" || tag == "Laser") {
        lethal = true;
        return kLethal;
    }
    if (tag == "Item") return -1.0f;  // a coin
    if (tag == "ItemR" || tag == "ItemSH" || tag == "ItemE" || tag == "ItemBL" || tag == "ItemRL") return -3.0f;
    return 0.0f;
}

/// The play area as the ship's own limit gives it: a place beyond an edge goes to that edge.
struct Area {
    engine::Vec3 low, high;
    static float limit(float v, float a, float b) { return v < a ? a : v > b ? b : v; }
    float holdX(float x) const { return limit(x, low.x, high.x); }
    float holdY(float y) const { return limit(y, low.y, high.y); }
};
Area areaOf(PlayerScript& ship) {
    constexpr float kFar = std::numeric_limits<float>::infinity();
    return {ship.CheckPlayerBoundary(-kFar, -kFar), ship.CheckPlayerBoundary(kFar, kFar)};
}

/// The rigid body that moves a collider: its own, or the nearest one above it.
const engine::Rigidbody* moverOf(engine::Collider& c) {
    if (const engine::Rigidbody* rb = c.attachedRigidbody()) return rb;
    for (const engine::GameObject* o = c.gameObject().parent(); o; o = o->parent())
        if (const auto* rb = o->getComponent<engine::Rigidbody>()) return rb;
    return nullptr;
}

/// A collider's box as the pilot sees it: centre, half extents and rotation in the world.
void placeBox(const engine::Collider& c, engine::Vec2& centre, engine::Vec2& half, float& cosA, float& sinA) {
    const engine::GameObject& o = c.gameObject();
    const engine::Collider::LocalBox box = c.localBox();
    const engine::Vec3 scale = o.transform().lossyScale();
    const engine::Vec3 at = o.transform().transformPoint({box.offset.x, box.offset.y, 0.0f});
    const float angle = o.transform().rotation() * 3.14159265f / 180.0f;
    centre = {at.x, at.y};
    half = {0.5f * box.size.x * std::fabs(scale.x), 0.5f * box.size.y * std::fabs(scale.y)};
    engine::same::sincos(angle, sinA, cosA);
}

}  // namespace

void Pilot::onCreate() {
    if (instance && instance != this) {
        world().destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().setSurvivesSceneLoad(true);
    // Room for the busiest boss fight, so a frame of play allocates nothing.
    threats_.reserve(4096);
    reach_.reserve(4096);
    goodies_.reserve(256);
    if (caption) caption->setActive(demo);
    if (demo) BeginDemo();
}

void Pilot::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // A run that ends during a demonstration leaves the store as the demo found it.
    if (demoRunning_) world().prefs().endScratch();
}

void Pilot::BeginDemo() {
    engine::Prefs& prefs = world().prefs();
    prefs.beginScratch();
    for (const char* key : kProgressKeys) prefs.deleteKey(key);  // the demo plays a first game
    if (GlobalData* g = GlobalData::instance)
        shared_ = {g->allEnemyNum,
                   g->hitEnemyNum,
                   g->stageScore,
                   g->hitRatio,
                   g->flagRewardPanelOnEndScene,
                   g->flagRewardPanelOnGameScene,
                   g->flagRewardMoney,
                   g->flagRewardItems,
                   g->flagAdCoolTime,
                   g->flagAdCoolTimePop};
    demoRunning_ = true;
    world().log("Pilot: demo");
    world().loadScene("GameScene");
}

void Pilot::EndDemo(bool play) {
    if (!demoRunning_) return;
    demoRunning_ = false;
    if (GlobalData* g = GlobalData::instance) {
        // Cool-downs a demo started end with it.
        if (!shared_.flagAdCoolTime && g->flagAdCoolTime) g->StopCoolTimeMethod();
        if (!shared_.flagAdCoolTimePop && g->flagAdCoolTimePop) g->StopCoolTimeMethodPop();
        g->allEnemyNum = shared_.allEnemyNum;
        g->hitEnemyNum = shared_.hitEnemyNum;
        g->stageScore = shared_.stageScore;
        g->hitRatio = shared_.hitRatio;
        g->flagRewardPanelOnEndScene = shared_.flagRewardPanelOnEndScene;
        g->flagRewardPanelOnGameScene = shared_.flagRewardPanelOnGameScene;
        g->flagRewardMoney = shared_.flagRewardMoney;
        g->flagRewardItems = shared_.flagRewardItems;
        g->flagAdCoolTime = shared_.flagAdCoolTime;
        g->flagAdCoolTimePop = shared_.flagAdCoolTimePop;
    }
    world().prefs().endScratch();
    world().setTimeScale(1.0f);  // a back key during the demo may have paused the game
    LiftFinger();
    if (tapDown_) world().input().fingerUp(kTapFinger);
    tapDown_ = false;
    world().log("Pilot: demo over");
    // The caption's word: a tap plays, from the stored progress as START does.
    world().loadScene(play ? "GameScene" : "IntroScene");
    world().destroy(gameObject());
}

Pilot::Touched Pilot::PlayerTouched() const {
    const engine::Input& in = world().input();
    if (in.buttonDown("Cancel")) return Touched::Back;
    if (in.anyKeyOrPadPressed()) return Touched::Play;
    for (int i = 0; i < in.touchCount(); ++i) {
        const engine::Touch& t = in.touch(i);
        if (t.fingerId != kSteerFinger && t.fingerId != kTapFinger && t.phase == engine::TouchPhase::Began)
            return Touched::Play;
    }
    return Touched::Nothing;
}

void Pilot::update() {
    engine::Input& in = world().input();
    if (world().suspended()) {
        // A full-screen advertisement opened this frame and covers the game from the next
        // one, where no behaviour runs: the back key, pressed now, closes it there.
        in.pressButton("Cancel");
        return;
    }
    const float dt = world().time().unscaledDeltaTime();
    if (tapDown_) {
        in.fingerUp(kTapFinger);
        tapDown_ = false;
    }
    bombRest_ = std::max(0.0f, bombRest_ - dt);

    GameManager* gm = GameManager::instance;
    if (demoRunning_) {
        // One stage is the demonstration: its clearing, the ship's last life or a tap ends it.
        const bool over = world().sceneName() == "EndScene" ||
                          (world().sceneName() == "GameScene" && gm && gm->bossStat == GameManager::kStageCleared);
        const Touched touched = PlayerTouched();
        if (over || touched != Touched::Nothing) {
            EndDemo(!over && touched == Touched::Play);
            return;
        }
    }

    if (world().sceneName() != "GameScene" || !gm) {
        // The title's start, the ending screen's continue.
        LiftFinger();
        if (!TapWhenShown("ButtonStart")) shownFor_ = 0.0f;
        return;
    }
    // The result panels' controls show only with their panels: no search of the screen while
    // neither is up.
    const bool panel = (gm->achieveMenu && gm->achieveMenu->activeInHierarchy()) ||
                       (gm->achieveMenuNoAd && gm->achieveMenuNoAd->activeInHierarchy());
    if (panel && (TapWhenShown("AchieveContinue") || TapWhenShown("AchieveNoAdContinue"))) {
        LiftFinger();
        return;
    }
    shownFor_ = 0.0f;
    auto* ship = gm->player ? gm->player->getComponent<PlayerScript>() : nullptr;
    if (!ship || !gm->player->activeInHierarchy() || ship->isStageFinish || world().time().timeScale() == 0.0f) {
        LiftFinger();
        return;
    }
    Steer(*ship, *gm);
}

// --- seeing -------------------------------------------------------------------------------

void Pilot::Look(const PlayerScript& ship, const GameManager& gm) {
    threats_.clear();
    goodies_.clear();
    bomber_ = false;
    sweep_ = false;
    bossHull_ = 0.0f;
    auto* physics = world().module<engine::PhysicsWorld>();
    if (!physics) return;
    const Vec2 at{ship.transform().position().x, ship.transform().position().y};
    const bool bossDown = gm.bossStat >= GameManager::kBossDestroyed;
    for (std::size_t i = 0; i < physics->colliderCount(); ++i) {
        engine::Collider& c = physics->colliderAt(i);
        const engine::GameObject& o = c.gameObject();
        if (&o == &ship.gameObject()) continue;
        bool lethal = false;
        // Tags as views: most objects are told apart by their length alone.
        const std::string_view tag = o.tag();
        const float weight = weightOf(tag, bossDown, lethal);
        if (weight == 0.0f) continue;
        Thing t{};
        placeBox(c, t.centre, t.half, t.cosA, t.sinA);
        t.weight = weight;
        t.lethal = lethal;
        if (const engine::Rigidbody* rb = moverOf(c)) t.velocity = rb->velocity();
        // Only ships tagged "Enemy" are bombers, and only "Laser"s are beams: the tags spare
        // looking through every object's behaviours.
        const bool laser = tag == "Laser";
        if (const auto* e = lethal && !laser && tag == "Enemy" ? o.getComponent<EnemyScript>() : nullptr;
            e && e->type == enemy_type::kBomber)
            TrackBomber(t);
        if (const auto* boss = tag == "Boss1" && t.centre.x < kInView ? o.getComponent<EnemyScript>() : nullptr)
            bossHull_ = std::max(bossHull_, boss->hp);
        if (const auto* beam = laser ? o.getComponent<BeamEffectEnemy>() : nullptr; beam && beam->flagRotete) {
            // A turning beam is judged where it will have turned to.
            t.spin = beam->rotateSpeed * 3.14159265f / 180.0f;
            t.pivot = {o.transform().position().x, o.transform().position().y};
            if (!beam->flagStation) {
                sweep_ = true;
                sweepRoot_ = t.pivot;
            }
        }
        if (weight < 0.0f) {
            if (goodies_.size() < goodies_.capacity()) goodies_.push_back(t);
            continue;
        }
        Consider(t, at);
        if (lethal && !laser) LookForBeams(o, t.velocity, at, 0);
    }
}

void Pilot::TrackBomber(const Thing& t) {
    // The one nearest its line is the one to shoot first.
    if (bomber_ && t.centre.x >= bomberAt_.x) return;
    bomber_ = true;
    bomberAt_ = t.centre;
}

void Pilot::LookForBeams(const engine::GameObject& foe, Vec2 velocity, Vec2 shipAt, int depth) {
    constexpr int kDeepest = 3;  // beams hang a few levels under a boss or the station
    for (const engine::GameObject* child : foe.children()) {
        if (child->activeSelf() || std::string_view(child->tag()) != "Laser") {
            if (depth < kDeepest && child->activeSelf()) LookForBeams(*child, velocity, shipAt, depth + 1);
            continue;
        }
        const auto* c = child->getComponent<engine::BoxCollider>();
        if (!c) continue;
        Thing t{};
        placeBox(*c, t.centre, t.half, t.cosA, t.sinA);
        t.velocity = velocity;
        t.weight = kLethal * kDormantBeam;
        t.dormant = true;
        Consider(t, shipAt);
    }
}

void Pilot::Consider(const Thing& t, Vec2 shipAt) {
    // Only what could meet the ship within the horizon matters.
    const float horizon = kAhead[std::size(kAhead) - 1];
    const float reach = (maxSpeed + lengthOf(t.velocity)) * horizon + t.half.x + t.half.y + 1.5f;
    if (lengthOf(t.centre - shipAt) > reach) return;
    if (threats_.size() < threats_.capacity()) threats_.push_back(t);
}

void Pilot::MakeMoves() {
    if (movesSpeed_ == maxSpeed) return;
    movesSpeed_ = maxSpeed;
    moves_[0] = {};
    for (int i = 0; i < kDirections; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kDirections;
        const Vec2 dir{engine::same::cos(a), engine::same::sin(a)};
        moves_[static_cast<std::size_t>(1 + 2 * i)] = dir * maxSpeed;
        moves_[static_cast<std::size_t>(2 + 2 * i)] = dir * (maxSpeed * kSlow);
    }
    // Clamped to the play area or not, a move further right never ends further left: this
    // order sorts the ship's places by x at every moment ahead.
    for (int i = 0; i < kMoves; ++i) movesByX_[static_cast<std::size_t>(i)] = i;
    std::sort(movesByX_.begin(), movesByX_.end(), [this](int a, int b) {
        return moves_[static_cast<std::size_t>(a)].x < moves_[static_cast<std::size_t>(b)].x;
    });
    // Likewise the lowest and the highest place at any moment are those of these two.
    lowestMove_ = highestMove_ = 0;
    for (int i = 1; i < kMoves; ++i) {
        const float y = moves_[static_cast<std::size_t>(i)].y;
        if (y < moves_[static_cast<std::size_t>(lowestMove_)].y) lowestMove_ = i;
        if (y > moves_[static_cast<std::size_t>(highestMove_)].y) highestMove_ = i;
    }
}

Pilot::Reach Pilot::ReachOf(const Thing& th, float cosA, float sinA, Vec2 shipHalf) {
    // The ship's box seen in the thing's own frame, as extents added to the thing's.
    const float ex = std::fabs(cosA) * shipHalf.x + std::fabs(sinA) * shipHalf.y;
    const float ey = std::fabs(sinA) * shipHalf.x + std::fabs(cosA) * shipHalf.y;
    const float margin = th.lethal || th.dormant ? kLethalMargin : kMargin;
    // Only a ship inside the thing's box widened by the ship's and the margin can feel it: the
    // upright bounds of that box, a little wider for rounding, pick the moves.
    const float ax = th.half.x + ex + margin, ay = th.half.y + ey + margin;
    const float rx = (std::fabs(cosA) * ax + std::fabs(sinA) * ay) * 1.001f + 0.01f;
    const float ry = (std::fabs(sinA) * ax + std::fabs(cosA) * ay) * 1.001f + 0.01f;
    return {ex, ey, margin, rx, ry};
}

void Pilot::Judge(PlayerScript& ship, Vec2 from, std::array<Outlook, kMoves>& out) {
    const Vec2 shipHalf = ship.chrSize;
    out.fill({});
    if (threats_.empty()) return;
    const Area area = areaOf(ship);
    // From a place that is a number every place ahead is one: whole moments and threats can
    // be passed over by the bounds of the places.
    const bool bounded = std::isfinite(from.x) && std::isfinite(from.y);
    // A thing that does not turn keeps its reach over the moments ahead.
    reach_.clear();
    for (const Thing& th : threats_)
        reach_.push_back(th.spin != 0.0f ? Reach{} : ReachOf(th, th.cosA, th.sinA, shipHalf));
    // Where each move puts the ship at one moment, the moves in order of x.
    struct At {
        float x, y;
        int move;
    };
    std::array<At, kMoves> at;
    const Vec2 leftmost = moves_[static_cast<std::size_t>(movesByX_.front())];
    const Vec2 rightmost = moves_[static_cast<std::size_t>(movesByX_.back())];
    const Vec2 lowest = moves_[static_cast<std::size_t>(lowestMove_)];
    const Vec2 highest = moves_[static_cast<std::size_t>(highestMove_)];
    for (std::size_t k = 0; k < std::size(kAhead); ++k) {
        const float t = kAhead[k];
        // The bounds of the places come from the moves that go furthest each way.
        const float lowX = area.holdX(from.x + leftmost.x * t), highX = area.holdX(from.x + rightmost.x * t);
        const float lowY = area.holdY(from.y + lowest.y * t), highY = area.holdY(from.y + highest.y * t);
        bool placed = false;  // the places themselves only once a thing may be near one
        // Threats in the order they were seen, so each move's danger adds up in that order.
        for (std::size_t n = 0; n < threats_.size(); ++n) {
            const Thing& th = threats_[n];
            Vec2 c = th.centre + th.velocity * t;
            float cosA = th.cosA, sinA = th.sinA;
            Reach r = reach_[n];
            if (th.spin != 0.0f) {
                float cs = 0, sn = 0;
                engine::same::sincos(th.spin * t, sn, cs);
                const Vec2 arm = th.centre - th.pivot;
                c = th.pivot + Vec2{arm.x * cs - arm.y * sn, arm.x * sn + arm.y * cs} + th.velocity * t;
                cosA = th.cosA * cs - th.sinA * sn;
                sinA = th.sinA * cs + th.cosA * sn;
                r = ReachOf(th, cosA, sinA, shipHalf);
            }
            const bool upright = std::isfinite(r.rx) && std::isfinite(c.x);
            const float left = c.x - r.rx, right = c.x + r.rx;
            if (bounded) {
                if (upright && (right < lowX || left > highX)) continue;  // no move comes near it
                // Above or below every place, by the distance each move would measure.
                if ((highY < c.y && c.y - highY > r.ry) || (lowY > c.y && lowY - c.y > r.ry)) continue;
            }
            if (!placed) {
                placed = true;
                for (std::size_t j = 0; j < at.size(); ++j) {
                    const int i = movesByX_[j];
                    const Vec2 v = moves_[static_cast<std::size_t>(i)];
                    at[j] = {area.holdX(from.x + v.x * t), area.holdY(from.y + v.y * t), i};
                }
            }
            auto first = at.begin();
            auto last = at.end();
            if (upright) {
                first = std::lower_bound(at.begin(), at.end(), left, [](const At& a, float x) { return a.x < x; });
                last = std::upper_bound(first, at.end(), right, [](float x, const At& a) { return x < a.x; });
            }
            for (auto it = first; it != last; ++it) {
                if (std::fabs(it->y - c.y) > r.ry) continue;  // false for anything not a number: tested in full
                const Vec2 d = Vec2{it->x, it->y} - c;
                const float lx = std::fabs(d.x * cosA + d.y * sinA);
                const float ly = std::fabs(-d.x * sinA + d.y * cosA);
                const float gap = std::max(lx - th.half.x - r.ex, ly - th.half.y - r.ey);
                if (gap >= r.margin) continue;
                Outlook& o = out[static_cast<std::size_t>(it->move)];
                if (gap < 0.0f) {
                    o.danger += kAheadWeight[k] * th.weight * (1.0f - gap);
                    if (t <= kSoon && !th.dormant) o.hitSoon += th.weight;
                } else {
                    const float near = 1.0f - gap / r.margin;
                    o.danger += kAheadWeight[k] * th.weight * 0.25f * near * near;
                }
            }
        }
    }
}

Vec2 Pilot::Goal(Vec2 from, const GameManager& gm) const {
    // A sweeping beam reaches all along its fan: beside it, close to its root.
    if (sweep_) {
        const float side = from.y >= sweepRoot_.y ? 1.0f : -1.0f;
        return {sweepRoot_.x - kBesideTheFan.x, sweepRoot_.y + side * kBesideTheFan.y};
    }
    // A bomber that reaches its line takes a life: in line with it, well to its left.
    if (bomber_ && bomberAt_.x > kBomberLine) return {std::min(homeX, bomberAt_.x - 3.0f), bomberAt_.y};
    // A pick-up within reach first: the nearest, valued items before coins.
    float best = 1e9f;
    Vec2 goal{homeX, from.y};
    bool collecting = false;
    for (const Thing& g : goodies_) {
        const Vec2 d = g.centre - from;
        const float dist = lengthOf(d);
        if (dist > 7.0f) continue;
        const Vec2 meet = g.centre + g.velocity * (dist / maxSpeed);
        const float cost = dist / -g.weight;
        if (cost < best && meet.x > -7.2f) {
            best = cost;
            goal = meet;
            collecting = true;
        }
    }
    if (collecting) return goal;
    // Otherwise line up with the nearest foe ahead, the boss or the station's core first.
    const float y = from.y;
    float bestScore = 1e9f;
    for (const Thing& t : threats_) {
        if (!t.lethal || t.centre.x < from.x + 1.0f || t.centre.x > 8.5f) continue;
        const float score = std::fabs(t.centre.y - y) + 0.3f * (t.centre.x - from.x);
        if (score < bestScore) {
            bestScore = score;
            goal.y = t.centre.y;
        }
    }
    if (gm.bossStat == GameManager::kBossFight) {
        if (gm.enemyCenter && gm.enemyCenter->activeInHierarchy()) goal.y = gm.enemyCenter->transform().position().y;
    }
    return goal;
}

// --- steering -----------------------------------------------------------------------------

void Pilot::Steer(PlayerScript& ship, const GameManager& gm) {
    engine::Input& in = world().input();
    if (!fingerDown_) {
        // A finger on the screen first; it anchors the drag, and moves from the next frame on.
        finger_ = in.screenSize() * 0.5f;
        in.fingerDown(kSteerFinger, finger_);
        fingerDown_ = true;
        return;
    }
    Look(ship, gm);
    const Vec2 from{ship.transform().position().x, ship.transform().position().y};
    const Vec2 goal = Goal(from, gm);

    MakeMoves();
    const std::array<Vec2, kMoves>& moves = moves_;
    std::array<Outlook, kMoves> outlook;
    Judge(ship, from, outlook);
    const Area area = areaOf(ship);

    Vec2 bestVelocity{};
    Outlook bestOutlook;
    float bestCost = 1e30f;
    for (int i = 0; i < kMoves; ++i) {
        const Vec2 v = moves[static_cast<std::size_t>(i)];
        const Outlook& o = outlook[static_cast<std::size_t>(i)];
        const Vec2 s{area.holdX(from.x + v.x * kSoon), area.holdY(from.y + v.y * kSoon)};
        const float toGoal = lengthOf(Vec2{s.x, s.y} - goal);
        const float turn = lengthOf(v - lastVelocity_) / maxSpeed;
        // The rim of the play area leaves no way out: keep off it.
        const float rim = std::max(0.0f, std::fabs(s.y) - 3.2f) + std::max(0.0f, -6.8f - s.x);
        const float cost = o.danger + kGoalPull * toGoal + 0.15f * turn + 2.0f * rim;
        if (cost < bestCost) {
            bestCost = cost;
            bestVelocity = v;
            bestOutlook = o;
        }
    }
    // Cornered: no move escapes a ram, a beam or a volley; or a bomber is about to go off.
    const bool cornered = bestOutlook.hitSoon >= std::min(kLethal, 3.0f * kBullet);
    const bool lastChance = bomber_ && bomberAt_.x < kBomberLine + kBomberLastChance;
    // The stock is full again at the next stage: bombs that can finish the boss end its
    // volleys now.
    const bool finish = bossHull_ > 0.0f && bossHull_ <= static_cast<float>(PlayerScript::kBombOnShip * ship.boomCount);
    if ((cornered || lastChance || finish) && !ship.isRespawnTime && ship.boomCount > 0 && bombRest_ <= 0.0f) {
        Vec2 bomb;
        if (engine::ensureUi(world()).tapPoint("BoomTriggerButton", bomb)) {
            Tap(bomb);
            bombRest_ = kBombRest;
        }
    }
    lastVelocity_ = bestVelocity;
    const float dt = world().time().deltaTime();
    MoveFinger(from, from + bestVelocity * dt);
}

void Pilot::MoveFinger(Vec2 shipFrom, Vec2 shipTo) {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) return;
    const Vec2 a = camera->worldToScreenPoint({shipFrom.x, shipFrom.y, 0.0f});
    const Vec2 b = camera->worldToScreenPoint({shipTo.x, shipTo.y, 0.0f});
    const Vec2 next = finger_ + (b - a);
    const Vec2 screen = world().input().screenSize();
    if (next.x < kFingerMargin || next.y < kFingerMargin || next.x > screen.x - kFingerMargin ||
        next.y > screen.y - kFingerMargin) {
        LiftFinger();  // a new grip in the middle next frame
        return;
    }
    if (next.x == finger_.x && next.y == finger_.y) return;
    finger_ = next;
    world().input().fingerMove(kSteerFinger, finger_);
}

void Pilot::LiftFinger() {
    if (!fingerDown_) return;
    world().input().fingerUp(kSteerFinger);
    fingerDown_ = false;
}

// --- tapping ------------------------------------------------------------------------------

bool Pilot::TapWhenShown(const char* operation) {
    Vec2 at;
    if (!engine::ensureUi(world()).tapPoint(operation, at)) return false;
    shownFor_ += world().time().unscaledDeltaTime();
    if (shownFor_ >= tapDelay && !tapDown_) {
        Tap(at);
        shownFor_ = 0.0f;
    }
    return true;
}

void Pilot::Tap(Vec2 screen) {
    world().input().fingerDown(kTapFinger, screen);
    tapDown_ = true;  // lifted next frame
}
