// The files a run writes on the command line's say-so — the trace, the screenshot and the
// replay — at every kind of path: what the run says, how it exits and what is left on disk.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/RunBinary.h"
#include "support/NonRegularFiles.h"
#include "support/FileBytes.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOld = "what the file held before the run\n";

/// The names in `dir`, the temporary files of an unfinished write included.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class OutputFiles : public ::testing::Test {
protected:
    std::string store() const { return scratch_.file("prefs.txt"); }
    /// A run of a second (with a long input script, so the replay is large too).
    Outcome play(const std::string& output, const std::string& path, const std::string& env = "") {
        return runBinary("--headless --seed 3 --scene GameScene --seconds 1 --prefs " + store() + " --input " + input_ +
                             " " + output + " " + path + (output == "--screenshot" ? " --screenshot-at 0.5" : ""),
                         env, true);
    }
    void SetUp() override {
        std::ofstream script(input_);
        for (int i = 0; i < 300; ++i) script << 0.003 * i << " touch-move " << 100 + i << " 300\n";
    }

    const testsupport::ScratchDir scratch_{"starlance-outputs"};
    const fs::path& dir_ = scratch_.path();
    const std::string input_ = scratch_.file("input.txt");
};

}  // namespace

TEST_F(OutputFiles, AnOutputThatCannotBeWrittenFailsTheRunAndLeavesWhatWasThere) {
    struct Case {
        const char* name;
        /// Makes what stands at the output path; false when this machine cannot.
        std::function<bool(const fs::path&)> make;
        const char* env;  ///< before the binary on its command line
        int code;
        const char* says;  ///< on stderr, after the path
        /// What is left: true when it is as the case made it.
        std::function<bool(const fs::path&)> left;
    };
    const auto oldFile = [](const fs::path& p) { return static_cast<bool>(std::ofstream(p) << kOld); };
    const auto stillOld = [](const fs::path& p) {
        return fs::is_regular_file(fs::symlink_status(p)) && testsupport::fileBytes(p) == kOld;
    };
    const Case cases[] = {
        // A disk that takes a few kilobytes and no more: the file size limit of the shell.
        {"full", oldFile, "trap '' XFSZ; ulimit -f 8;", 1, "could not be written", stillOld},
        {"fifo", special::fifo, "", 2, "is a FIFO",
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"symlink",
         [&](const fs::path& p) { return oldFile(dir_ / "target") && (fs::create_symlink("target", p), true); }, "", 2,
         "is a symbolic link",
         [&](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)) && stillOld(dir_ / "target"); }},
        {"directory", [](const fs::path& p) { return fs::create_directory(p); }, "", 2, "is a directory",
         [](const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }},
        {"missing-folder/out", [](const fs::path&) { return true; }, "", 2, "is in a folder that does not exist",
         [](const fs::path& p) { return !fs::exists(p.parent_path()); }},
        {"file/out", [&](const fs::path& p) { return oldFile(p.parent_path()); }, "", 2,
         "is inside something that is not a folder", [&](const fs::path& p) { return stillOld(p.parent_path()); }},
    };
    for (const char* output : {"--trace", "--screenshot", "--record"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(output) + " " + c.name);
            const fs::path path = dir_ / c.name;
            if (!c.make(path)) {
                std::printf("skipped %s: this machine cannot make one\n", c.name);
                continue;
            }
            const auto before = names(dir_);
            const Outcome o = play(output, path.string(), std::string(c.env) + " timeout 60");
            EXPECT_EQ(o.code, c.code) << o.out;
            EXPECT_NE(o.out.find(path.string() + " " + c.says), std::string::npos) << o.out;
            EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << "one line: " << o.out;
            EXPECT_TRUE(c.left(path));
            std::vector<std::string> after = names(dir_);
            std::erase(after, "prefs.txt");  // the store the run made
            std::vector<std::string> expected = before;
            std::erase(expected, "prefs.txt");
            EXPECT_EQ(after, expected) << "no file left behind";
            std::error_code ignored;
            fs::remove_all(path, ignored);
            if (path.parent_path() != dir_) fs::remove_all(path.parent_path(), ignored);
            fs::remove(dir_ / "target", ignored);
        }
}

TEST_F(OutputFiles, AnOutputThatIsTheStoreOrAnotherFileOfTheRunIsRefusedBeforeItStarts) {
    struct Case {
        const char* args;  ///< {s} the store, {h} a second name of its bytes, {o} a new file, {i} the input
        const char* says;  ///< the one line on stderr
    };
    const Case cases[] = {
        {"--record {s}", "the replay {s} is the preference file (--prefs); give --record"},
        {"--trace {s}", "the trace {s} is the preference file (--prefs); give --trace"},
        {"--screenshot {s}", "the screenshot {s} is the preference file (--prefs); give --screenshot"},
        {"--trace {h}", "the trace {h} is the preference file (--prefs); give --trace"},
        {"--trace {o} --record {o}", "the replay {o} is also the trace (--trace); give --record"},
        {"--record {o} --screenshot {o}", "the replay {o} is also the screenshot (--screenshot); give --record"},
        {"--screenshot {o} --trace {o}", "the screenshot {o} is also the trace (--trace); give --screenshot"},
        {"--record {i}", "the replay {i} is the input script (--input); give --record"},
    };
    ASSERT_EQ(runBinary("--headless --seed 1 --frames 2 --prefs " + store()).code, 0);
    const std::string storeBytes = testsupport::fileBytes(store());
    ASSERT_FALSE(storeBytes.empty());
    ASSERT_EQ(::link(store().c_str(), scratch_.file("hard").c_str()), 0);
    const std::string script = testsupport::fileBytes(input_);
    const auto fill = [&](std::string text) {
        for (const auto& [key, value] : {std::pair{"{s}", store()},
                                         {"{o}", scratch_.file("out")},
                                         {"{h}", scratch_.file("hard")},
                                         {"{i}", input_}})
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, 3, value);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = runBinary(
            "--headless --seed 1 --seconds 1 --prefs " + store() + " --input " + input_ + " " + fill(c.args), "", true);
        EXPECT_EQ(o.code, 2) << o.out;
        EXPECT_EQ(o.out, "starlance: " + fill(c.says) + " the path of a file of its own\n");
        EXPECT_EQ(testsupport::fileBytes(store()), storeBytes);
        EXPECT_FALSE(fs::exists(scratch_.file("out")));
        EXPECT_EQ(testsupport::fileBytes(input_), script);
    }
}

TEST_F(OutputFiles, AWrittenOutputReplacesTheOldFileWholeAndAReplayIsTheOwnersAlone) {
    // What a killed run left beside the output: a process that has ended, a name of its form.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    for (const char* output : {"--trace", "--screenshot", "--record"}) {
        SCOPED_TRACE(output);
        const fs::path path = dir_ / "out";
        std::ofstream(path) << kOld;
        std::ofstream(dir_ / ("out.tmp-" + std::to_string(ended) + "-0123456789abcdef")) << "half a trace";
        fs::permissions(path, fs::perms::all);
        const Outcome o = play(output, path.string());
        EXPECT_EQ(o.code, 0) << o.out;
        const std::string bytes = testsupport::fileBytes(path);
        EXPECT_NE(bytes, kOld);
        EXPECT_GT(bytes.size(), 4000u);
        const fs::perms mode = fs::status(path).permissions();
        if (std::string(output) == "--record") EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write);
        else EXPECT_EQ(mode & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
        EXPECT_EQ(names(dir_), (std::vector<std::string>{"input.txt", "out", "prefs.txt"}));
        fs::remove(path);
    }
}
