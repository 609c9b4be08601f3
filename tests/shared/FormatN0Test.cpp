#include "src/shared/FormatN0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>

namespace {

TEST(FormatN0, RoundsHalvesAwayFromZeroAndGroupsInThrees) {
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {{0, "0"},
                          {99.6, "100"},
                          {950, "950"},
                          {999.5, "1,000"},
                          {2.5, "3"},
                          {-2.5, "-3"},
                          {1234567, "1,234,567"},
                          {100000, "100,000"},
                          {-1234.4, "-1,234"},
                          {std::nan(""), "0"},
                          {std::numeric_limits<double>::infinity(), "0"}};
    for (const Case& c : cases) EXPECT_EQ(formatN0(c.value), c.shown) << c.value;
}

}  // namespace

namespace {

/// A locale's number punctuation: its separator and its group sizes.
struct Punctuation : std::numpunct<char> {
    Punctuation(char sep, std::string groups) : sep_(sep), groups_(std::move(groups)) {}
    char do_thousands_sep() const override { return sep_; }
    std::string do_grouping() const override { return groups_; }
    char sep_;
    std::string groups_;
};

TEST(FormatN0, UsesTheLocalesSeparatorAndGroups) {
    struct Case {
        char sep;
        const char* groups;
        double value;
        const char* shown;
    };
    const Case cases[] = {{'.', "\3", 1234567.5, "1.234.568"},
                          {' ', "\3", -98765, "-98 765"},
                          {',', "\3\2", 12345678, "1,23,45,678"},
                          {',', "", 1234567, "1,234,567"}};
    for (const Case& c : cases) {
        const std::locale before =
            std::locale::global(std::locale(std::locale::classic(), new Punctuation(c.sep, c.groups)));
        EXPECT_EQ(formatN0(c.value), c.shown) << c.value;
        std::locale::global(before);
    }
}

}  // namespace
