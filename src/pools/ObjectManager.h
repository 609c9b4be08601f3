#pragma once
/// The object pools of the game scene (the Object Pool pattern): every enemy ship, asteroid,
/// item and bullet is made once when the scene starts and handed out again by kind name.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/World.h"

class PoolMember;

class ObjectManager : public engine::Behaviour {
public:
    using Pool = std::vector<engine::GameObject*>;

    /// The number of kinds; their names and sizes are in `kKinds`.
    static constexpr int kKindCount = 33;
    struct Kind {
        std::string_view name;
        engine::Template ObjectManager::*prefab;
        Pool ObjectManager::*pool;
        int size;
    };
    /// The kinds in declaration order (the order of creation and of every loop over them).
    static const std::array<Kind, kKindCount> kKinds;

    // Templates (editor values).
    engine::Template astroid0Prefab, astroid1Prefab, astroid2Prefab, astroid3Prefab;
    engine::Template enemy0Prefab, enemy1Prefab, enemy2Prefab, enemy3Prefab;
    engine::Template enemy15Prefab, enemy16Prefab, enemy17Prefab;
    engine::Template enemy4Prefab, enemy5Prefab, enemy6Prefab, enemy7Prefab, enemy8Prefab, enemy9Prefab, enemy10Prefab,
        enemy11Prefab, enemy12Prefab, enemy13Prefab, enemy14Prefab;
    engine::Template itemCoinPrefab, itemBoomPrefab, itemPowerPrefab, itemBlueLaserPrefab, itemRedLaserPrefab,
        itemShieldPrefab;
    engine::Template enemyBulletAPrefab, enemyBulletBPrefab, playerBulletAPrefab, bossBulletAPrefab, bossBulletBPrefab;

    // Pools, filled on creation.
    Pool astroid0, astroid1, astroid2, astroid3;
    Pool enemy0, enemy1, enemy2, enemy3, enemy15, enemy16, enemy17;
    Pool enemy4, enemy5, enemy6, enemy7, enemy8, enemy9, enemy10, enemy11, enemy12, enemy13, enemy14;
    Pool itemCoin, itemBoom, itemPower, itemBlueLaser, itemRedLaser, itemShield;
    Pool enemyBulletA, enemyBulletB, playerBulletA, bossBulletA, bossBulletB;

    /// The pool of the most recent request with a known kind name; nullptr before one.
    Pool* targetPool = nullptr;

    void onCreate() override;
    void onDestroy() override;

    /// A kind, looked up once by name (`kindOf`) for callers that ask for it again and again.
    struct KindId {
        int index = -1;  ///< into `kKinds`; -1 for no kind
        explicit operator bool() const { return index >= 0; }
    };
    /// The kind named `type`, or an empty id for an unknown name (not logged: check it).
    static KindId kindOf(std::string_view type);

    /// An idle object of kind `type`, activated (its activation hooks have run), or nullptr
    /// when every object of the kind is in use. The lowest free slot is handed out first.
    /// An unknown kind name is logged and yields nullptr.
    engine::GameObject* MakeObj(std::string_view type);
    /// The same for a kind looked up before; an empty id is logged and yields nullptr.
    engine::GameObject* MakeObj(KindId kind);
    /// The live pool of kind `type` (deactivating a member returns it), or nullptr for an
    /// unknown kind name (logged).
    /// @warning Never add or replace members. A slot whose object was destroyed holds nullptr.
    const Pool* GetPool(std::string_view type);
    /// Refills the five bullet pools with fresh, idle copies. The old copies stay in the scene
    /// but belong to no pool any more.
    void BulletClearDo();

    /// The template field of a kind, by name (scene building); nullptr for an unknown name.
    engine::Template* prefabOf(std::string_view kind);

private:
    friend class PoolMember;

    void Generate();
    /// Index into `kKinds`, or -1.
    static int kindIndex(std::string_view type);
    int lookUp(std::string_view type);
    /// Hands out the lowest idle slot of `kind`, whose pool `targetPool` is.
    engine::GameObject* take(int kind);
    void fillSlot(int kind, int slot);
    void slotTaken(int kind, int slot) { freeSlots_[kind][slot >> 6] &= ~(std::uint64_t{1} << (slot & 63)); }
    void slotFreed(int kind, int slot) {
        freeSlots_[kind][slot >> 6] |= std::uint64_t{1} << (slot & 63);
        if ((slot >> 6) < firstWord_[kind]) firstWord_[kind] = slot >> 6;
    }
    void slotLost(int kind, int slot);
    int lowestFreeSlot(int kind);

    /// One bit per slot, set while the slot's object is idle.
    std::array<std::vector<std::uint64_t>, kKindCount> freeSlots_;
    /// Per kind, no free slot lies in a word before this one: a nearly full pool is not
    /// searched from its first word each time.
    std::array<int, kKindCount> firstWord_{};
};
