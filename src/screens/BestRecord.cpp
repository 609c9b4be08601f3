/*
 * Reads, raises and formats two preference keys. Note compares with what Load returns, so a
 * damaged stored value counts as 0 and the next positive result replaces it.
 */
#include "src/screens/BestRecord.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Prefs.h"
#include "src/shared/FormatN0.h"

BestRecord BestRecord::Load(const engine::Prefs& prefs) {
    BestRecord r;
    const float score = prefs.getFloat("BestScore");
    // A stored NaN or positive infinity would otherwise stick: no score compares greater, so Note
    // could not replace it.
    r.score = std::isfinite(score) && score > 0 ? score : 0.0f;
    r.stage = std::max(prefs.getInt("BestStage"), std::int32_t{0});
    return r;
}

void BestRecord::KeepHighestOnDisk(engine::Prefs& prefs) {
    prefs.keepHighest("BestScore");
    prefs.keepHighest("BestStage");
}

bool BestRecord::Note(engine::Prefs& prefs, float score, std::int32_t stage) {
    const BestRecord best = Load(prefs);
    bool changed = false;
    if (std::isfinite(score) && score > best.score) {
        prefs.setFloat("BestScore", score);
        changed = true;
    }
    if (stage > best.stage) {
        prefs.setInt("BestStage", stage);
        changed = true;
    }
    if (changed) prefs.flush();
    return changed;
}

std::string BestRecord::Line() const {
    if (score <= 0 && stage <= 0) return {};
    // The stage is an index, so 6 prints as 7; widening before the + 1 keeps the largest int32
    // from overflowing.
    return fmt::format("BEST {}   \u00b7   FURTHEST STAGE {}", formatN0(score),
                       formatN0(static_cast<double>(stage) + 1));
}
