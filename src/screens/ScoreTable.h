#pragma once
/// The five best runs (score, stage reached, date), kept in the preference store under keys
/// of their own ("Top1Score", "Top1Stage", "Top1Date" … "Top5Date"), best first. A run enters
/// when it ends (game over, or SAVE & QUIT); resetting the progress leaves the table. A store
/// written before these keys existed loads as an empty table.

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Prefs;
}

struct ScoreTable {
    /// One finished run.
    struct Run {
        float score = 0.0f;  ///< its score when it ended
        std::int32_t stage = 0;  ///< the index of the stage it ended in (0 is STAGE 1)
        std::int32_t date = 0;  ///< the day it ended, YYYYMMDD (UTC); 0 when unknown
    };
    static constexpr int kRuns = 5;

    std::array<Run, kRuns> runs{};  ///< best first; `count` of them hold runs
    int count = 0;

    /// The stored table; entries that are absent, negative or not numbers are left out.
    static ScoreTable Load(const engine::Prefs& prefs);
    /// Enters a run that just ended: it takes its place by score (after runs of the same
    /// score), the sixth drops out, and the table is written and flushed when it changed.
    /// Returns its place, 0 for the best, or -1 when it did not make the table.
    static int Enter(engine::Prefs& prefs, const Run& run);

    /// What the screens show, a line per run: "1   12,345   STAGE 7   2027-01-02"; a line
    /// saying there is none yet when the table is empty.
    std::string Lines() const;
};
