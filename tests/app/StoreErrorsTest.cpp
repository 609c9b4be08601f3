// The binary with a preference store it cannot read or cannot save: what it says, how it exits
// and what it leaves on disk; and the notice a run shows while its progress is not saved.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/RunBinary.h"
#include "support/FileBytes.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

/// Runs as another user where the test is the superuser (whom permissions do not bind).
std::string asNobody() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : ""; }

// The order of a directory_iterator is unspecified, so the names are sorted. Two listings of an
// unchanged folder then compare equal.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class StoreErrors : public ::testing::Test {
protected:
    void SetUp() override {
        // Others may pass through and read, so a run as another user reaches the store.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    /// A sound store at `path`, written by the game.
    void makeStore(const fs::path& path) {
        // An ASSERT in a helper returns from the helper only. If this run fails, the failure is
        // recorded but the calling test carries on.
        ASSERT_EQ(runBinary("--headless --seed 1 --frames 2 --prefs " + path.string()).code, 0);
    }

    const testsupport::ScratchDir scratch_{"starlance-store"};
    const fs::path& dir_ = scratch_.path();
};

}  // namespace

// The cases share one folder and run in order: each prepares its fault, runs the binary, compares
// messages and files, and then clears up for the next. Exit code 2 stands for a path refused at
// the start, 3 for a run that was played but not saved.
TEST_F(StoreErrors, AStoreThatCannotBeReadOrSavedIsSaidAndLeftAsItWas) {
    struct Case {
        const char* name;
        /// Prepares the case; returns the path given to --prefs, or "" when this machine cannot.
        std::function<std::string()> make;
        // Shell text, so it can be more than variable settings. The value "NOBODY" is a marker
        // that the loop replaces with the result of asNobody().
        const char* env;  ///< before the binary
        int code;
        const char* says;  ///< the last line on stderr, after "starlance: "
    };
    const fs::path store = dir_ / "prefs.txt";
    const Case cases[] = {
        {"no permission to read",
         [&] {
             makeStore(store);
             // Mode 0600 is enough to shut out the other user when the test runs as the superuser.
             // An ordinary user owns the file and would still get in, so the next line takes away
             // every permission in that case.
             fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
             return asNobody().empty() ? (fs::permissions(store, fs::perms::none), store.string()) : store.string();
         },
         "NOBODY", 2, "the preference file {p} cannot be read (Permission denied); give --prefs"},
        {"name too long", [&] { return (dir_ / std::string(300, 'n')).string(); }, "", 2,
         "the preference file {p} cannot be read (File name too long); give --prefs"},
        {"a folder named with a slash", [&] { return (dir_ / "newdir").string() + "/"; }, "", 2,
         "the preference file {p} ends with / (it names a folder); give --prefs"},
        {"read-only folder",
         [&] {
             makeStore(store);
             // Others may read the store, so the run gets past loading and fails only when it
             // saves. That is what makes this case end with 3 and not 2.
             fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
             // An ordinary user owns the folder and has to drop its own write permission. For the
             // superuser the run goes through setpriv, and that user has no write permission on
             // the folder anyway.
             if (asNobody().empty()) fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
             return store.string();
         },
         "NOBODY", 3, "progress was not saved: the preference file {p} could not be written (Permission denied)"},
        {"full disk",
         [&] {
             // The store is made here, before the file size limit of 0 applies to the tested run.
             // Ignoring XFSZ is inherited by the binary, so a write to a file fails with "File too
             // large" where the signal would otherwise kill the process.
             makeStore(store);
             return store.string();
         },
         "trap '' XFSZ; ulimit -f 0;", 3,
         "progress was not saved: the preference file {p} could not be written (File too large)"},
        {"parent is a file",
         [&] {
             std::ofstream(dir_ / "plain") << "a file";
             return (dir_ / "plain" / "prefs.txt").string();
         },
         "", 3, "progress was not saved: the preference file {p} could not be written (Not a directory)"},
        {"missing folder", [&] { return (dir_ / "nonexist" / "deep" / "prefs.txt").string(); }, "", 3,
         "progress was not saved: the preference file {p} could not be written (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the listing below, so that the files the case itself creates count as
        // already there and not as left behind by the run.
        const std::string path = c.make();
        std::string env = c.env;
        if (env == "NOBODY") env = asNobody();
        const auto before = names(dir_);
        const std::string bytes = fs::is_regular_file(store) ? testsupport::fileBytes(store) : std::string();
        const Outcome o = runBinary("--headless --seed 1 --scene GameScene --seconds 1 --prefs " + path, env, true);
        EXPECT_EQ(o.code, c.code) << o.out;
        std::string says = c.says;
        // Puts the real path in place of the three characters {p}. Each row needs the marker:
        // without it find returns npos and replace throws.
        says.replace(says.find("{p}"), 3, path);
        // Cuts out the last line. The search starts at size - 2 to step over the final newline:
        // for "a\nb\n" it finds index 1 and yields "b\n". With a single line rfind gives npos, and
        // npos + 1 is 0, so the whole text is taken.
        const std::string last = o.out.substr(o.out.rfind('\n', o.out.size() - 2) + 1);
        // The newline put in front lets the first line match as well, while the message must still
        // begin a line. The expected text may stop short of the line's end.
        EXPECT_TRUE(("\n" + o.out).find("\nstarlance: " + says) != std::string::npos) << o.out;
        if (c.code == 2) EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << "one line: " << o.out;
        else
            EXPECT_EQ(last.rfind("starlance: progress was not saved", 0), 0u) << "said once the run is over: " << o.out;
        // Gives the folder back its write permission, which the read-only case may have taken. The
        // removals below and the setup of later cases need it.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        EXPECT_EQ(names(dir_), before) << "nothing moved aside, made or left behind";
        if (fs::is_regular_file(store)) {
            fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(testsupport::fileBytes(store), bytes) << "the store is as it was";
        }
        std::error_code ignored;
        // The cases use the same two names, so both go before the next one starts. The error code
        // overload reports a failure without throwing, and a file that was never made is no error.
        fs::remove(store, ignored);
        fs::remove(dir_ / "plain", ignored);
    }
}

TEST_F(StoreErrors, AWindowShowsThatProgressIsNotBeingSaved) {
    // The same frame with a store that saves and one that cannot: only the notice at the
    // bottom differs.
    std::ofstream(dir_ / "plain") << "a file";
    // Runs the game with a fixed seed and loads the frame taken at 1.5 seconds. The exit code is
    // not looked at; a run that produced no picture shows up as a null surface, which the ASSERT
    // below catches. The caller frees the surface.
    const auto shot = [&](const std::string& prefs, const std::string& name) {
        const std::string png = (dir_ / name).string();
        runBinary("--headless --seed 4 --scene GameScene --seconds 2 --screenshot " + png +
                      " --screenshot-at 1.5 --prefs " + prefs,
                  "", true);
        return IMG_Load(png.c_str());
    };
    SDL_Surface* saved = shot((dir_ / "prefs.txt").string(), "saved.png");
    SDL_Surface* unsaved = shot((dir_ / "plain" / "prefs.txt").string(), "unsaved.png");
    ASSERT_TRUE(saved && unsaved);
    ASSERT_EQ(saved->w, unsaved->w);
    ASSERT_EQ(saved->h, unsaved->h);
    // The bounds start reversed, top and left at their largest and right at 0, so the first
    // differing pixel sets them through min and max.
    int differ = 0, top = saved->h, left = saved->w, right = 0;
    for (int y = 0; y < saved->h; ++y)
        for (int x = 0; x < saved->w; ++x) {
            // Reads a pixel as one 32-bit value, which requires screenshots with 4 bytes per
            // pixel. Rows are found by pitch and not by width, because a row may be padded.
            const auto at = [&](SDL_Surface* s) {
                return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
            };
            if (at(saved) == at(unsaved)) continue;
            ++differ;
            top = std::min(top, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // The size is copied because the surfaces are freed before the checks use it.
    const int w = saved->w, h = saved->h;
    SDL_FreeSurface(saved);
    SDL_FreeSurface(unsaved);
    EXPECT_GT(differ, 2000) << "a notice is there to read";
    // y grows downwards, so the topmost difference must lie in the lowest fifth: below row 576 for
    // a height of 720. A change anywhere higher, for instance in the play itself, fails here.
    EXPECT_GT(top, h * 4 / 5) << "at the bottom, clear of the play";
    // Compares the midpoint of the differing columns with the centre of the picture. At width
    // 1280, differences from 400 to 880 have their midpoint at 640, an offset of 0; up to 3 pixels
    // are accepted.
    EXPECT_LT(std::abs((left + right) / 2 - w / 2), 4) << "in the middle";
}
