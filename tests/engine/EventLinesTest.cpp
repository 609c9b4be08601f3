// The table of event lines: every input event has a replay line that reads back to it, and
// scripts read their own words with the first finger implied.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EventLines.h"
#include "engine/TextKit.h"

using namespace engine;
using K = InputEvent::Kind;

TEST(EventLines, EveryKindWritesAReplayLineThatReadsBack) {
    const EventRecord events[] = {
        {K::FingerDown, -1, {1.5f, 2.25f}, ""},
        {K::FingerMove, 7, {-3.0f, 1e-7f}, ""},
        {K::FingerUp, 3, {}, ""},
        {K::FingerCancel, 9, {}, ""},
        {K::Button, 0, {}, "Cancel"},
        {K::Operation, 0, {}, "ButtonStart"},
        {K::AdOutcome, 0, {}, "earn"},
        {K::ScreenSize, 0, {800, 600.5f}, ""},
    };
    for (const EventRecord& e : events) {
        const EventLine& row = replayLineOf(e.kind);
        ASSERT_NE(row.shape->write, nullptr) << row.word;
        EXPECT_EQ(row.kind, e.kind);
        std::string text(row.word);
        row.shape->write(e.input(), text);
        const auto w = words(text, " ");
        const EventLine* found = findEventLine(kInReplays, w[0]);
        ASSERT_EQ(found->word, row.word) << text;
        EventRecord back;
        EXPECT_EQ(readEventValues(*found, std::span(w).subspan(1), back), "") << text;  // one row, two pad kinds
        EXPECT_EQ(back.kind, e.kind) << text;
        EXPECT_EQ(back.finger, e.finger) << text;
        EXPECT_EQ(back.position, e.position) << text;
        EXPECT_EQ(back.name, e.name) << text;
    }
}

TEST(EventLines, EachFormatReadsOnlyItsOwnWords) {
    EXPECT_TRUE(findEventLine(kInScripts, "touch-down"));
    EXPECT_FALSE(findEventLine(kInReplays, "touch-down"));
    EXPECT_TRUE(findEventLine(kInReplays, "down"));
    EXPECT_FALSE(findEventLine(kInScripts, "down"));
    // Both have "press" and "ad", with the values each format writes.
    EventRecord e;
    const std::vector<std::string_view> maybe{"maybe"};
    EXPECT_EQ(readEventValues(*findEventLine(kInScripts, "ad"), maybe, e), "ad takes earn, close or fail");
    EXPECT_EQ(readEventValues(*findEventLine(kInReplays, "ad"), maybe, e), "");
}
