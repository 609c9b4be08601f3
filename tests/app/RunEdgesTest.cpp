// Runs of the binary at the edges: what the preference path, the asset folder, the trace and
// the display can be, and what the terminal, the trace and the log file then say.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunBinary.h"
#include "support/NonRegularFiles.h"
#include "engine/Trace.h"
#include "support/ScratchDir.h"
#include "support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

Outcome run(const std::string& args, const std::string& env = "", bool stderrOnly = false) {
    return runBinary(args, env, stderrOnly);
}

// Counts hits that may overlap, because the search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// googletest builds a new fixture object for each test, so no test sees the preference file,
// traces or logs of another. prefs() only names a path. The file exists once a test or the binary
// has written it.
class RunEdges : public ::testing::Test {
protected:
    std::string prefs() const { return scratch_.file("prefs.txt"); }

    // Must stay declared before dir_. Members are initialised in declaration order, and dir_ is a
    // reference taken from this object.
    const testsupport::ScratchDir scratch_{"starlance-edges"};
    const fs::path& dir_ = scratch_.path();
};

}  // namespace

// Each case puts something other than a regular file at the preference path, runs the binary on
// it, and expects exit code 2 with one exact message. The run must refuse the path before it
// replaces or opens anything there.
TEST_F(RunEdges, APreferencePathThatIsNoFileIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        bool (*make)(const fs::path&);
        const char* says;
    };
    // Each maker returns false when it could not create its object, and the loop then passes over
    // that case. The last column is the part of the message that differs between the kinds.
    const Case cases[] = {
        {"folder", [](const fs::path& p) { return fs::create_directory(p); }, "is a directory"},
        {"device", special::device, "is a device"},
        {"fifo", special::fifo, "is a FIFO"},
        {"socket", special::socket, "is a socket"},
    };
    for (const Case& c : cases) {
        const fs::path path = dir_ / c.name;
        if (!c.make(path)) {
            std::printf("skipped the %s: this machine cannot make one\n", c.name);
            continue;
        }
        // symlink_status does not follow links, so the type compared after the run is that of the
        // entry itself. An entry replaced by a regular file or by a link would show up as a
        // changed type.
        const auto type = fs::symlink_status(path).type();
        const Outcome o = run("--headless --seed 1 --frames 3 --prefs " + path.string());
        EXPECT_EQ(o.code, 2) << c.name << "\n" << o.out;
        EXPECT_EQ(o.out, "starlance: the preference file " + path.string() + " " + c.says +
                             "; give --prefs the path of a file (made on the first save)\n");
        EXPECT_EQ(fs::symlink_status(path).type(), type) << c.name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 4);
}

// A bad asset folder ends with exit code 1, where a bad preference path ends with 2. The whole
// output is compared, so an additional line on stdout or stderr also fails the test.
TEST_F(RunEdges, AnAssetFolderWithoutItsSpriteIndexStopsTheStart) {
    fs::create_directory(dir_ / "empty");
    std::ofstream(dir_ / "plain") << "a file, not a folder";
    const std::string missing = (dir_ / "missing").string();
    const std::string empty = (dir_ / "empty").string();
    const std::string plain = (dir_ / "plain").string();
    // The three folders fail at successive checks: the first does not exist, the second exists but
    // is a plain file, and the third is a real folder that lacks sprites/index.txt.
    for (const auto& [folder, says] :
         {std::pair{missing, "the asset folder " + missing + " does not exist"},
          std::pair{plain, "the asset folder " + plain + " is not a folder"},
          std::pair{empty, "the asset folder " + empty + " has no sprite index (sprites/index.txt)"}}) {
        const Outcome o = run("--headless --seed 1 --frames 3 --prefs " + prefs() + " --assets " + folder);
        EXPECT_EQ(o.code, 1) << o.out;
        EXPECT_EQ(o.out, "starlance: " + says + "; give --assets the game's asset folder\n");
    }
}

TEST_F(RunEdges, EveryTraceLineIsTextWhateverTheScriptHolds) {
    const fs::path input = dir_ / "input.txt";
    // None of these bytes form valid UTF-8. 0xff and 0xfe never occur in it, 0xc3 opens a two-byte
    // sequence that the newline cuts short, and ed a0 80 would encode the surrogate U+D800, which
    // UTF-8 forbids.
    std::ofstream(input) << "0.1 press Fire\xff\xfe\xc3\n0.2 press \xed\xa0\x80\n";
    const fs::path trace = dir_ / "trace.jsonl";
    const Outcome o = run("--headless --seed 1 --scene GameScene --seconds 0.5 --prefs " + prefs() + " --input " +
                          input.string() + " --trace " + trace.string());
    ASSERT_EQ(o.code, 0) << o.out;
    const std::string text = testsupport::fileBytes(trace);
    EXPECT_NE(text.find("Fire\\u00ff\\u00fe\\u00c3"), std::string::npos);
    EXPECT_NE(text.find("\\u00ed\\u00a0\\u0080"), std::string::npos);
    // Steps through the trace one UTF-8 sequence at a time. A length of 0 marks an invalid
    // sequence, and the ASSERT has to leave the test there, since adding 0 to i would loop
    // forever.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = engine::utf8SequenceLength(std::string_view(text).substr(i));
        ASSERT_NE(n, 0u) << "byte " << i << " of the trace is not UTF-8";
        i += n;
    }
}

TEST_F(RunEdges, LinesFromBeforeTheTraceOpensAreInIt) {
    std::ofstream(prefs()) << "starlance-prefs 1\nint \"Stage\" 4\ngarbage\n";
    const fs::path trace = dir_ / "trace.jsonl";
    const Outcome o = run("--headless --seed 1 --frames 3 --prefs " + prefs() + " --trace " + trace.string(), "", true);
    ASSERT_EQ(o.code, 0) << o.out;
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    // The pattern is anchored at both ends, so the warning must be the whole first line, at frame
    // 0 and time 0. Only the two file paths and the text between the second path and the semicolon
    // are left open. The adjacent raw strings join into one pattern.
    EXPECT_TRUE(
        std::regex_search(first, std::regex(R"(^\{"f":0,"t":0.000000,"rt":0.000000,"ev":"log","msg":"Preference )"
                                            R"(file [^"]+ is damaged \(line 3: unreadable line\); kept as [^"]+; )"
                                            R"(starting from 1 readable keys","level":"warning"\}$)")))
        << first;
    // A warning: on the terminal without -v, once.
    EXPECT_EQ(count(o.out, "is damaged"), 1u) << o.out;
}

TEST_F(RunEdges, ASaveThatFailsIsSaidOnceOnTheTerminalAndEveryTimeInTheTrace) {
    // With a plain file where a folder is needed, the save fails with "Not a directory".
    // Permissions play no part, so the result is the same for the superuser.
    std::ofstream(dir_ / "plain") << "a file where the store's folder should be";
    const fs::path trace = dir_ / "trace.jsonl";
    const Outcome o = run("--headless --seed 1 --scene GameScene --seconds 1 --prefs " +
                              (dir_ / "plain" / "prefs.txt").string() + " --trace " + trace.string(),
                          "", true);
    EXPECT_EQ(o.code, 3) << "progress not saved: " << o.out;
    // The capital P matters: the closing line checked below says "preference file" in lower case
    // and is not counted here.
    EXPECT_EQ(count(o.out, "Preference file"), 1u) << o.out;
    EXPECT_NE(o.out.find("nothing is saved; progress lasts until the game closes"), std::string::npos) << o.out;
    EXPECT_TRUE(o.out.ends_with("\nstarlance: progress was not saved: the preference file " +
                                (dir_ / "plain" / "prefs.txt").string() + " could not be written (Not a directory)\n"))
        << o.out;
    // The terminal shows the warning once, but the trace must hold the failure at least twice, so
    // repeated failures are not dropped there.
    EXPECT_GE(count(testsupport::fileBytes(trace), "could not be written"), 2u);
}

// The env text goes in front of the binary in the shell command, so the three variables are unset
// for that run alone. SDL_VIDEODRIVER has to go too, or a driver set by the machine running the
// tests would be used instead.
TEST_F(RunEdges, WithoutADisplayTheWindowBuildSaysSoAndStops) {
    const Outcome o =
        run("--seed 1 --frames 30 --prefs " + prefs(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", true);
    EXPECT_EQ(o.code, 1) << o.out;
    EXPECT_NE(o.out.find("starlance: no display to open a window on (SDL fell back to its "), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("use --headless to run without one\n"), std::string::npos) << o.out;
}

TEST_F(RunEdges, TheWindowBuildKeepsTheGamesLinesInALogFileBesideTheStore) {
    const std::string args = "--seed 1 --frames 20 --scene GameScene --prefs " + prefs();
    // The dummy drivers let the window build run without a screen or a sound device. Only stderr
    // is captured, and without -v it must stay empty while the log file fills.
    const Outcome quiet = run(args, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", true);
    ASSERT_EQ(quiet.code, 0) << quiet.out;
    const std::string logged = testsupport::fileBytes(dir_ / "starlance.log");
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(quiet.out, "");
    // The mask keeps just the read, write and execute bits. They must equal 0600 exactly, so any
    // access for group or others fails the test.
    EXPECT_EQ(fs::status(dir_ / "starlance.log").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const Outcome verbose = run(args + " -v", "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", true);
    ASSERT_EQ(verbose.code, 0) << verbose.out;
    // The comparison takes the first log line from after the first space at or beyond index 11, so
    // the prefix before it need not match the terminal. If there is no such space, npos + 1 wraps
    // to 0 and the whole line is compared.
    const std::string firstLine = logged.substr(0, logged.find('\n'));
    EXPECT_NE(verbose.out.find(firstLine.substr(firstLine.find(' ', 11) + 1)), std::string::npos) << verbose.out;
}

TEST_F(RunEdges, DefaultFrameTimeIsExactlyOneSixtieth) {
    // Returns the trace of one run with the given --dt option, or with the default step when dt is
    // empty. All other options that affect play are the same, so a difference between traces comes
    // from the step.
    auto traceWith = [&](const std::string& dt, const std::string& name) {
        const fs::path trace = dir_ / (name + ".jsonl");
        // Each run must start without a store, or what the previous run saved would change the
        // next game and its trace.
        fs::remove(prefs());
        const Outcome o = run("--headless --seed 4 --scene GameScene --seconds 4 --prefs " + prefs() + " --trace " +
                              trace.string() + " " + dt);
        EXPECT_EQ(o.code, 0) << o.out;
        // Takes the rt field out of every line, so that it has no part in the comparison of two
        // runs.
        return std::regex_replace(testsupport::fileBytes(trace), std::regex(",\"rt\":[0-9.]+"), "");
    };
    const std::string byDefault = traceWith("", "default");
    // Guards the equalities below, which two empty traces would also satisfy.
    EXPECT_GT(byDefault.size(), 1000u);
    EXPECT_EQ(byDefault, traceWith("--dt 1/60", "fraction"));
    EXPECT_EQ(byDefault, traceWith("--dt 0.016666666666666666", "decimal"));
    // 0.0166667 is about 3.3e-8 s longer than 1/60. Over the 240 steps of 4 seconds that adds up
    // to about 8e-6 s, enough to show in times written with six decimals.
    EXPECT_NE(byDefault, traceWith("--dt 0.0166667", "rounded")) << "the old default's rounding shows in the trace";
}
