#pragma once
// Reaches the controller's private steps, so tests can run one step at a time.

#include "src/game/GameManager.h"

class GameManagerProbe {
public:
    static void readSpawnFile(GameManager& g) { g.readSpawnFile(); }
    static void makeRandomSpawnData(GameManager& g) { g.makeRandomSpawnData(); }
    static void SpawnEnemy(GameManager& g) { g.SpawnEnemy(); }
    static void LoadItemMaxTime(GameManager& g) { g.LoadItemMaxTime(); }
    static void LaserAttackStop(GameManager& g) { g.LaserAttackStop(); }
    static void disableShield(GameManager& g) { g.disableShield(); }
};
