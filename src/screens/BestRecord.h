#pragma once
/// The player's best score and furthest stage, kept in the preference store beside the
/// progress ("BestScore", "BestStage") and shown on the title and ending screens. A store
/// written before these keys existed loads as no record yet.

#include <cstdint>
#include <string>

namespace engine {
class Prefs;
}

struct BestRecord {
    float score = 0.0f;  ///< the best running score reached
    std::int32_t stage = 0;  ///< the index of the furthest stage reached (0 is STAGE 1)

    /// What the screens show: "BEST 12,345 · FURTHEST STAGE 7", or "" before any record.
    std::string Line() const;

    /// The stored record; an absent or negative value reads as 0.
    static BestRecord Load(const engine::Prefs& prefs);
    /// Makes every save of `prefs` keep the higher record of the file, so that two games on
    /// one store never lower it. Call before the first save.
    static void KeepHighestOnDisk(engine::Prefs& prefs);
    /// Raises the stored record to `score` and `stage` where they are higher, and flushes
    /// the store when anything changed. Returns whether it did.
    static bool Note(engine::Prefs& prefs, float score, std::int32_t stage);
};
