#include "src/shared/FormatN0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FormatN0, RoundsHalvesAwayFromZeroAndGroupsInThrees) {
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {{0, "0"},          {99.6, "100"},       {950, "950"},           {999.5, "1,000"},
                          {2.5, "3"},        {-2.5, "-3"},        {1234567, "1,234,567"}, {100000, "100,000"},
                          {-1234.4, "-1,234"}, {std::nan(""), "0"}, {std::numeric_limits<double>::infinity(), "0"}};
    for (const Case& c : cases) EXPECT_EQ(formatN0(c.value), c.shown) << c.value;
}

} // namespace
