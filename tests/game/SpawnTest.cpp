/*
 * Checks how schedule text becomes spawn entries. readSpawnSchedule takes the text, a resource
 * name for its messages and a log callback, and returns the entries it could read. A bad line
 * costs one message and is left out, while the good lines around it keep their order.
 */
#include "src/game/Spawn.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

std::vector<Spawn> read(std::string_view text, std::vector<std::string>* log = nullptr) {
    // Without a log vector the messages are dropped, so a caller that wants just the entries can
    // leave it out.
    return readSpawnSchedule(text, "stage 0", [log](std::string_view l) {
        if (log) log->emplace_back(l);
    });
}

TEST(SpawnSchedule, ReadsLinesAsWritten) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::tuple<float, std::string, int>> entries;
        int logged;
    };
    // Delays must be plain decimals: "1e3" and "inf" are refused although common float parsers
    // take them. Points are whole numbers from 0 to 8. A break at the very end adds no blank line,
    // but an empty line in the middle is logged.
    const Case cases[] = {
        {"plain", "2,G,4", {{2.0f, "G", 4}}, 0},
        {"blank before the type is kept", "0.5, F,1", {{0.5f, " F", 1}}, 0},
        {"blanks around numbers", " 1.5 ,A, 3 ", {{1.5f, "A", 3}}, 0},
        {"extra fields ignored", "1,B,2,x,y", {{1.0f, "B", 2}}, 0},
        {"LF, CR and CRLF breaks",
         "1,A,0\n2,B,1\r3,C,2\r\n4,D,3\r\n",
         {{1, "A", 0}, {2, "B", 1}, {3, "C", 2}, {4, "D", 3}},
         0},
        {"too few fields", "1,A\n2,B,1", {{2, "B", 1}}, 1},
        {"unreadable delay", "x,A,1\n1e3,A,1\ninf,A,1\n2,A,1", {{2, "A", 1}}, 3},
        {"point out of range", "1,A,9\n1,A,-1\n1,A,2.5\n1,A,8", {{1, "A", 8}}, 3},
        {"blank line in the middle", "1,A,1\n\n1,B,2", {{1, "A", 1}, {1, "B", 2}}, 1},
        {"empty text", "", {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        const auto got = read(c.text, &log);
        // An ASSERT, because the loop below uses the same index for both lists.
        ASSERT_EQ(got.size(), c.entries.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].delay, std::get<0>(c.entries[i])) << c.name;
            EXPECT_EQ(got[i].type, std::get<1>(c.entries[i])) << c.name;
            EXPECT_EQ(got[i].point, std::get<2>(c.entries[i])) << c.name;
        }
        EXPECT_EQ(static_cast<int>(log.size()), c.logged) << c.name;
    }
}

TEST(SpawnSchedule, BadLineIsReportedWithResourceAndLine) {
    std::vector<std::string> log;
    read("1,A,1\n1;A;1", &log);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Schedule \"stage 0\" line 2: expected delay,type,point in \"1;A;1\"; line skipped");
}

}  // namespace
