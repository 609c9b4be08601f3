#include "src/shared/FormatN0.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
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
        const std::locale punctuation(std::locale::classic(), new Punctuation(c.sep, c.groups));
        EXPECT_EQ(formatN0(c.value, punctuation), c.shown) << c.value;
    }
}

/// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

/// `numberLocale()`. With LOCPATH set, the C library keeps a few bytes of its search path for
/// good; the leak checker is told to look away from them.
std::locale localeOutsideLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
    std::locale l = numberLocale();
    __lsan_enable();
    return l;
#else
    return numberLocale();
#endif
}

// The player's locale comes from the environment; a locale that is not there, or the C
// locale, groups with a comma. The global locale, which parsing uses, never changes.
TEST(FormatN0, GroupsInTheEnvironmentsLocaleAndFallsBackToAComma) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("starlance-locales-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A German locale compiled for this test alone: the machine need not have it installed.
    const std::string make = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " > /dev/null 2>&1";
    const bool german = std::system(make.c_str()) == 0;
    ScopedEnv path("LOCPATH", dir.string());
    ScopedEnv lang("LANG", "C");
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {{"de_DE.UTF-8", "1.234.567"}, {"C", "1,234,567"}, {"xx_NOWHERE.UTF-8", "1,234,567"}};
    for (const Case& c : cases) {
        if (std::string_view(c.name) == "de_DE.UTF-8" && !german) {
            ADD_FAILURE() << "localedef could not compile de_DE (Debian package locales missing?)";
            continue;
        }
        ScopedEnv all("LC_ALL", c.name);
        EXPECT_EQ(formatN0(1234567, localeOutsideLeakCheck()), c.shown) << c.name;
    }
    EXPECT_EQ(std::locale().name(), "C") << "the global locale stays classic";
    std::filesystem::remove_all(dir);
}

}  // namespace
