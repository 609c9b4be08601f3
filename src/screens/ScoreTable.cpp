/*
 * Ranks finished runs and keeps them in the preference store. Entering a run reloads the stored
 * table, opens a gap at the run's place and writes the rows back, so the store is the only state
 * shared between calls. The text form works on a table already loaded and never touches the store.
 */
#include "src/screens/ScoreTable.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/Prefs.h"
#include "src/shared/FormatN0.h"

namespace {

std::string key(int place, const char* what) { return fmt::format("Top{}{}", place + 1, what); }

}  // namespace

ScoreTable ScoreTable::Load(const engine::Prefs& prefs) {
    ScoreTable t;
    for (int i = 0; i < kRuns; ++i) {
        // A missing place is passed over and the gap closes: with only Top1 and Top3 stored, Top3
        // lands in runs[1].
        if (!prefs.hasKey(key(i, "Score"))) continue;
        Run r{prefs.getFloat(key(i, "Score")), prefs.getInt(key(i, "Stage")), prefs.getInt(key(i, "Date"))};
        // A hand-edited or damaged entry is left out rather than shown as nonsense.
        if (!std::isfinite(r.score) || r.score < 0 || r.stage < 0) continue;
        if (r.date < 0) r.date = 0;
        t.runs[static_cast<std::size_t>(t.count++)] = r;
    }
    return t;
}

int ScoreTable::Enter(engine::Prefs& prefs, const Run& run) {
    if (!std::isfinite(run.score) || run.score < 0) return -1;
    ScoreTable t = Load(prefs);
    // A tie ranks below the earlier run: 500 entered into 900, 500, 300 gets place 2.
    int place = 0;
    while (place < t.count && t.runs[static_cast<std::size_t>(place)].score >= run.score) ++place;
    if (place >= kRuns) return -1;
    // Copies from the bottom up so that no row is overwritten before it has moved.
    for (int i = std::min(t.count, kRuns - 1); i > place; --i)
        t.runs[static_cast<std::size_t>(i)] = t.runs[static_cast<std::size_t>(i - 1)];
    t.runs[static_cast<std::size_t>(place)] = run;
    t.count = std::min(t.count + 1, kRuns);
    for (int i = 0; i < t.count; ++i) {
        const Run& r = t.runs[static_cast<std::size_t>(i)];
        prefs.setFloat(key(i, "Score"), r.score);
        prefs.setInt(key(i, "Stage"), std::max(r.stage, std::int32_t{0}));
        prefs.setInt(key(i, "Date"), r.date);
    }
    prefs.flush();
    return place;
}

std::string ScoreTable::Lines() const {
    if (count == 0) return "No finished runs yet: yours will be here.";
    std::string out;
    for (int i = 0; i < count; ++i) {
        const Run& r = runs[static_cast<std::size_t>(i)];
        // 20270102 splits into 2027, 01 and 02.
        const std::string date =
            r.date > 0 ? fmt::format("{:04}-{:02}-{:02}", r.date / 10000, r.date / 100 % 100, r.date % 100) : "";
        if (i) out += '\n';
        out += fmt::format("{}.   {}   \u00b7   STAGE {}   \u00b7   {}", i + 1, formatN0(r.score),
                           formatN0(static_cast<double>(r.stage) + 1), date);
    }
    return out;
}
