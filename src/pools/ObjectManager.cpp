/*
 * Builds a fixed set of idle objects per kind up front, then lends them out by activating them. A
 * request turns a name into an index into the kind table, points targetPool at that kind's pool,
 * and searches a bitmap for the lowest idle slot. Activation and deactivation flow back through
 * the PoolMember on each copy, which keeps the bitmap in step, so callers return an object simply
 * by switching it off. Pools never grow: a request on an exhausted kind yields nullptr.
 */
#include "src/pools/ObjectManager.h"

#include <bit>

#include <fmt/format.h>

#include "src/pools/PoolMember.h"

using OM = ObjectManager;

// The position in this table is the kind index shared by freeSlots_, firstWord_ and each copy's
// PoolMember. The number of rows must equal kKindCount, as a shorter list would leave rows with
// empty names and null member pointers. Two names must not agree in length, first letter and last
// letter together, or the lookup table below can never be built.
const std::array<OM::Kind, OM::kKindCount> OM::kKinds{{
    {"Astroid0", &OM::astroid0Prefab, &OM::astroid0, 10},
    {"Astroid1", &OM::astroid1Prefab, &OM::astroid1, 10},
    {"Astroid2", &OM::astroid2Prefab, &OM::astroid2, 10},
    {"Astroid3", &OM::astroid3Prefab, &OM::astroid3, 10},
    {"Enemy0", &OM::enemy0Prefab, &OM::enemy0, 20},
    {"Enemy1", &OM::enemy1Prefab, &OM::enemy1, 10},
    {"Enemy2", &OM::enemy2Prefab, &OM::enemy2, 10},
    {"Enemy3", &OM::enemy3Prefab, &OM::enemy3, 10},
    {"Enemy15", &OM::enemy15Prefab, &OM::enemy15, 10},
    {"Enemy16", &OM::enemy16Prefab, &OM::enemy16, 10},
    {"Enemy17", &OM::enemy17Prefab, &OM::enemy17, 10},
    {"Enemy4", &OM::enemy4Prefab, &OM::enemy4, 1},
    {"Enemy5", &OM::enemy5Prefab, &OM::enemy5, 1},
    {"Enemy6", &OM::enemy6Prefab, &OM::enemy6, 1},
    {"Enemy7", &OM::enemy7Prefab, &OM::enemy7, 1},
    {"Enemy8", &OM::enemy8Prefab, &OM::enemy8, 1},
    {"Enemy9", &OM::enemy9Prefab, &OM::enemy9, 1},
    {"Enemy10", &OM::enemy10Prefab, &OM::enemy10, 1},
    {"Enemy11", &OM::enemy11Prefab, &OM::enemy11, 1},
    {"Enemy12", &OM::enemy12Prefab, &OM::enemy12, 1},
    {"Enemy13", &OM::enemy13Prefab, &OM::enemy13, 1},
    {"Enemy14", &OM::enemy14Prefab, &OM::enemy14, 1},
    {"ItemCoin", &OM::itemCoinPrefab, &OM::itemCoin, 20},
    {"ItemBoom", &OM::itemBoomPrefab, &OM::itemBoom, 10},
    {"ItemPower", &OM::itemPowerPrefab, &OM::itemPower, 10},
    {"ItemBlueLaser", &OM::itemBlueLaserPrefab, &OM::itemBlueLaser, 10},
    {"ItemRedLaser", &OM::itemRedLaserPrefab, &OM::itemRedLaser, 10},
    {"ItemShield", &OM::itemShieldPrefab, &OM::itemShield, 10},
    {"EnemyBulletA", &OM::enemyBulletAPrefab, &OM::enemyBulletA, 100},
    {"EnemyBulletB", &OM::enemyBulletBPrefab, &OM::enemyBulletB, 100},
    {"PlayerBulletA", &OM::playerBulletAPrefab, &OM::playerBulletA, 200},
    {"BossBulletA", &OM::bossBulletAPrefab, &OM::bossBulletA, 100},
    {"BossBulletB", &OM::bossBulletBPrefab, &OM::bossBulletB, 1000},
}};

namespace {
// Each name here must also stand in kKinds, because BulletClearDo uses the index it gets back
// without checking for -1.
constexpr std::string_view kBulletKinds[] = {"EnemyBulletA", "EnemyBulletB", "PlayerBulletA", "BossBulletA",
                                             "BossBulletB"};
}  // namespace

// Until this has run the bitmaps hold no words, so requests find no free slot and get nullptr.
void ObjectManager::onCreate() { Generate(); }

void ObjectManager::onDestroy() {
    // The copies may outlive this behaviour by a moment while the scene goes.
    for (const Kind& k : kKinds)
        for (engine::GameObject* o : this->*k.pool)
            if (o)
                if (auto* m = o->getComponent<PoolMember>()) m->detach();
}

// Sizes each pool and its bitmap before any slot is filled, since fillSlot writes to both by
// index.
void ObjectManager::Generate() {
    for (int kind = 0; kind < kKindCount; ++kind) {
        const Kind& k = kKinds[static_cast<std::size_t>(kind)];
        Pool& pool = this->*k.pool;
        // A kind without a template keeps an empty pool and no bitmap words, so later requests for
        // it return nullptr like those on an exhausted pool.
        if (!(this->*k.prefab)) {
            world().log(fmt::format("ObjectManager: kind \"{}\" has no template; its pool stays empty", k.name));
            pool.clear();
            freeSlots_[static_cast<std::size_t>(kind)].clear();
            firstWord_[static_cast<std::size_t>(kind)] = 0;
            continue;
        }
        pool.assign(static_cast<std::size_t>(k.size), nullptr);
        // One bit per slot, rounded up to whole 64-bit words: 10 slots need 1 word, 1000 slots
        // need 16. Bits start at 0, meaning taken, until fillSlot frees them.
        freeSlots_[static_cast<std::size_t>(kind)].assign(static_cast<std::size_t>((k.size + 63) / 64), 0);
        firstWord_[static_cast<std::size_t>(kind)] = 0;
        for (int slot = 0; slot < k.size; ++slot) fillSlot(kind, slot);
    }
}

// Overwrites the pool entry without touching the object that was there, so a caller replacing a
// copy must detach the old one first. The pool and its bitmap must already cover the slot.
void ObjectManager::fillSlot(int kind, int slot) {
    const Kind& k = kKinds[static_cast<std::size_t>(kind)];
    const engine::Template& tmpl = this->*k.prefab;
    // Built in place rather than instantiated, so the copy keeps its template's own position
    // and rotation; its hooks run when the build ends.
    engine::GameObject* made = nullptr;
    world().build([&] {
        made = &world().createObject(fmt::format("{}#{}", k.name, slot));
        tmpl.build(*made);
        made->addComponent<PoolMember>(this, kind, slot);
    });
    (this->*k.pool)[static_cast<std::size_t>(slot)] = made;
    made->setActive(false);
    // Sets the bit directly instead of relying on the deactivation hook; setting it twice does no
    // harm. Slot 70, for example, is bit 6 of word 1.
    slotFreed(kind, slot);
}

namespace {

/// Kind names to kinds in one probe: a name's length, first and last letters pick its slot,
/// with a multiplier chosen once so that no two kinds share one; a full compare confirms.
class KindTable {
public:
    KindTable() {
        // Tries multipliers 1, 2, 3 and so on until one places every kind in its own slot. Kinds
        // with equal keys would collide under every multiplier, and this loop would not end.
        for (multiplier_ = 1;; ++multiplier_)
            if (fill()) return;
    }
    int find(std::string_view name) const {
        // slotOf reads the first and last letters, which an empty name does not have.
        if (name.empty()) return -1;
        const int kind = slots_[slotOf(name)];
        // The slot alone proves nothing: "Eagle0" has the same length and end letters as "Enemy0"
        // and lands on its slot, so only the full compare rejects it.
        return kind >= 0 && same(OM::kKinds[static_cast<std::size_t>(kind)].name, name) ? kind : -1;
    }

private:
    /// Kind names are short: a compare of a known length is a few loads, not a call.
    template <std::size_t N>
    static bool sameOf(const char* a, const char* b) {
        return __builtin_memcmp(a, b, N) == 0;
    }
    static bool same(std::string_view kind, std::string_view name) {
        if (kind.size() != name.size()) return false;
        // The cases cover the lengths of the present names, 6 to 13; a kind of another length
        // still works through the default.
        switch (name.size()) {
        case 6: return sameOf<6>(kind.data(), name.data());
        case 7: return sameOf<7>(kind.data(), name.data());
        case 8: return sameOf<8>(kind.data(), name.data());
        case 9: return sameOf<9>(kind.data(), name.data());
        case 10: return sameOf<10>(kind.data(), name.data());
        case 11: return sameOf<11>(kind.data(), name.data());
        case 12: return sameOf<12>(kind.data(), name.data());
        case 13: return sameOf<13>(kind.data(), name.data());
        default: return kind == name;
        }
    }
    static constexpr unsigned kBits = 7;  // 128 slots for 33 kinds
    unsigned slotOf(std::string_view name) const {
        const unsigned key = static_cast<unsigned>(name.size()) * 131u * 131u +
                             static_cast<unsigned char>(name.front()) * 131u + static_cast<unsigned char>(name.back());
        // Unsigned arithmetic wraps at 32 bits, and the shift by 25 keeps the top 7 bits, giving a
        // slot from 0 to 127. For "Enemy0" the key is 6 * 17161 + 69 * 131 + 48 = 112053.
        return (key * multiplier_ * 2654435761u) >> (32 - kBits);
    }
    // Clears the table on each attempt, because a failed one leaves it partly filled.
    bool fill() {
        slots_.fill(-1);
        for (int kind = 0; kind < OM::kKindCount; ++kind) {
            int& slot = slots_[slotOf(OM::kKinds[static_cast<std::size_t>(kind)].name)];
            if (slot >= 0) return false;
            slot = kind;
        }
        return true;
    }
    unsigned multiplier_ = 1;
    std::array<int, std::size_t{1} << kBits> slots_{};
};

}  // namespace

int ObjectManager::kindIndex(std::string_view type) {
    // Built once, on the first lookup, and shared by every ObjectManager.
    static const KindTable table;
    return table.find(type);
}

ObjectManager::KindId ObjectManager::kindOf(std::string_view type) { return KindId{kindIndex(type)}; }

// On success targetPool is left on the kind's pool, which take and GetPool rely on; an unknown
// name leaves the earlier value in place.
int ObjectManager::lookUp(std::string_view type) {
    const int kind = kindIndex(type);
    if (kind < 0) {
        // Serving another kind's pool would hand the caller the wrong object.
        world().log(fmt::format("ObjectManager: unknown kind \"{}\"", type));
        return -1;
    }
    targetPool = &(this->*kKinds[static_cast<std::size_t>(kind)].pool);
    return kind;
}

int ObjectManager::lowestFreeSlot(int kind) {
    const auto& words = freeSlots_[static_cast<std::size_t>(kind)];
    int& first = firstWord_[static_cast<std::size_t>(kind)];
    for (auto w = static_cast<std::size_t>(first); w < words.size(); ++w) {
        if (words[w] == 0) continue;
        first = static_cast<int>(w);
        // Word 1 with bit 3 as its lowest set bit gives slot 64 + 3 = 67. The word is tested for
        // zero first, since countr_zero would return 64 for it and point into the next word.
        return static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(words[w])));
    }
    // Moves the start past the end, so further requests on a full pool skip the scan until
    // slotFreed lowers it again.
    first = static_cast<int>(words.size());
    return -1;
}

engine::GameObject* ObjectManager::MakeObj(std::string_view type) {
    const int kind = lookUp(type);
    return kind < 0 ? nullptr : take(kind);
}

engine::GameObject* ObjectManager::MakeObj(KindId kind) {
    // The index is a public field, so both bounds are checked before it reaches the table.
    if (kind.index < 0 || kind.index >= kKindCount) {
        world().log("ObjectManager: no kind given");
        return nullptr;
    }
    targetPool = &(this->*kKinds[static_cast<std::size_t>(kind.index)].pool);
    return take(kind.index);
}

engine::GameObject* ObjectManager::take(int kind) {
    Pool& pool = *targetPool;
    // Each rejected slot has its bit cleared before the next search; otherwise the same slot would
    // come back forever.
    for (int slot = lowestFreeSlot(kind); slot >= 0; slot = lowestFreeSlot(kind)) {
        engine::GameObject* o = pool[static_cast<std::size_t>(slot)];
        if (!o || o->activeSelf()) {
            // Out of step with the flags (a lost copy, or one switched on under an idle
            // parent): it is not free.
            slotTaken(kind, slot);
            continue;
        }
        // Its PoolMember marks the slot taken, unless an activation hook switched it off again.
        o->setActive(true);
        return o;
    }
    return nullptr;
}

const ObjectManager::Pool* ObjectManager::GetPool(std::string_view type) {
    if (lookUp(type) < 0) return nullptr;
    return targetPool;
}

void ObjectManager::BulletClearDo() {
    for (std::string_view name : kBulletKinds) {
        const int kind = kindIndex(name);
        Pool& pool = this->*kKinds[static_cast<std::size_t>(kind)].pool;
        for (std::size_t slot = 0; slot < pool.size(); ++slot) {
            // Detaching comes before the refill: a bullet still in flight would otherwise mark its
            // old slot free or taken when it is switched off or on, although a new copy now sits
            // there. Slots whose object was lost are null and get a fresh copy too.
            if (pool[slot])
                if (auto* m = pool[slot]->getComponent<PoolMember>()) m->detach();
            fillSlot(kind, static_cast<int>(slot));
        }
    }
    world().log("Bullet Clear DO!!!!");
}

// The pointer leads to the live field, but changing it leaves existing copies alone; a new
// template counts only when slots are next filled.
engine::Template* ObjectManager::prefabOf(std::string_view kind) {
    const int i = kindIndex(kind);
    return i < 0 ? nullptr : &(this->*kKinds[static_cast<std::size_t>(i)].prefab);
}

void ObjectManager::slotLost(int kind, int slot) {
    // Clearing the bit keeps the empty slot from being handed out. It stays out of use until
    // something refills it, as BulletClearDo does for bullets.
    slotTaken(kind, slot);
    Pool& pool = this->*kKinds[static_cast<std::size_t>(kind)].pool;
    if (static_cast<std::size_t>(slot) < pool.size()) pool[static_cast<std::size_t>(slot)] = nullptr;
}
