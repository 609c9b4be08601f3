#pragma once
/// The enemy ships' types (`EnemyScript::type`, set on each ship's template) and what each
/// type is worth: one row per type, applied every time a ship comes out of its pool.

#include <array>
#include <optional>
#include <string_view>

namespace enemy_type {

inline constexpr int kFighter = 0;  ///< "Enemy0": single straight shots
inline constexpr int kAimer = 1;  ///< "Enemy1": one shot aimed at the ship
inline constexpr int kGunship = 2;  ///< "Enemy2": a straight pair and an aimed shot
inline constexpr int kSpinner = 3;  ///< "Enemy3": turns as it flies, fires a fan of three
inline constexpr int kHeavy = 4;  ///< "Enemy4": bobs like a boss and shows its health bar
inline constexpr int kBoss = 5;  ///< "Enemy5".."Enemy14": the stage boss and its attack cycle
inline constexpr int kBeamShip = 6;  ///< "Enemy16": switches its beam on and off once in view
inline constexpr int kCharger = 7;  ///< "Enemy15": rams where the ship is
inline constexpr int kBomber = 8;  ///< "Enemy17": takes the ship outright once far enough left
inline constexpr int kCount = 9;

/// The types that fire volleys on their own timer (the boss's timer runs, its patterns fire).
constexpr bool HasGuns(int type) { return type >= kFighter && type <= kBoss; }

}  // namespace enemy_type

/// What a ship of one type starts each life with. An empty value leaves what the ship has:
/// the boss's hit points come from the spawner (they grow with the stage), and only the ships
/// with a health bar know their full hit points.
struct EnemyStats {
    std::optional<float> hp;
    std::optional<float> hpAll;
    float speed;  ///< units per second; the spawner reads it
    float coin;  ///< worth of the coin it may drop
};

// Coins of the special ships, by danger: between the plain fighters' 100 and the heavy ship's
// 500. The charger only rams; the beam ship's ray empties the hull; the bomber takes the ship
// outright unless it is shot down first.
inline constexpr std::array<EnemyStats, enemy_type::kCount> kEnemyStats{{
    {10.0f, {}, 1.5f, 100.0f},  // kFighter
    {20.0f, {}, 4.0f, 100.0f},  // kAimer
    {30.0f, {}, 5.0f, 100.0f},  // kGunship
    {80.0f, 80.0f, 1.2f, 200.0f},  // kSpinner
    {150.0f, 150.0f, 1.0f, 500.0f},  // kHeavy
    {{}, {}, 1.0f, 1000.0f},  // kBoss
    {80.0f, {}, 1.0f, 250.0f},  // kBeamShip
    {40.0f, {}, 8.0f, 150.0f},  // kCharger
    {40.0f, {}, 3.0f, 300.0f},  // kBomber
}};

/// What a destroyed ship may leave: half the time a coin of its worth (the first), otherwise
/// one of the power-ups, drawn evenly.
inline constexpr std::array<std::string_view, 6> kShipDrops{"ItemCoin",      "ItemPower",    "ItemBoom",
                                                            "ItemBlueLaser", "ItemRedLaser", "ItemShield"};
/// What the destroyed station leaves: one power-up (its coin comes from the player's bullets).
inline constexpr std::array<std::string_view, 5> kStationDrops{"ItemPower", "ItemBoom", "ItemBlueLaser", "ItemRedLaser",
                                                               "ItemShield"};
