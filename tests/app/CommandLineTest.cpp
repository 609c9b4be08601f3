// The starlance binary's command line: bad arguments and bad scripts exit with code 2, and
// say what was expected in one line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/RunBinary.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {
Outcome run(const std::string& args) { return runBinary(args); }
}  // namespace

// Looks for the names only, so help texts can be reworded freely; a failure prints the option that
// is missing.
TEST(CommandLine, HelpListsTheOptions) {
    const Outcome o = run("--help");
    EXPECT_EQ(o.code, 0);
    for (const char* opt : {"--headless", "--seed", "--prefs", "--scene", "--frames", "--seconds", "--input", "--trace",
                            "--size", "--screenshot"})
        EXPECT_NE(o.out.find(opt), std::string::npos) << opt;
}

// Runs the binary once per row and holds each refusal to the same form: exit code 2, the
// "starlance: " prefix, the expected words and a single line.
TEST(CommandLine, BadValuesAreRefusedWithWhatWasExpected) {
    const testsupport::ScratchDir dir("starlance-cli");
    const std::string prefs = dir.file("prefs.txt");
    struct Case {
        const char* args;  // a frame or time limit ends the run where the value got through
        const char* says;
    };
    // Several rows sit just past a limit. 9223372036854775808 and 18446744073709551616 are one
    // above the largest signed and unsigned 64-bit values. 4294968576 is 2^32 + 1280, which cut to
    // 32 bits would read as a valid 1280. 8192x8192 has both sides in range but 67,108,864 pixels,
    // more than the 33,177,600 of 7680x4320.
    const Case cases[] = {
        {"--frames -3", "--frames: expected a whole number from 1 to 9223372036854775807, got \"-3\""},
        {"--frames 0", "--frames: expected a whole number"},
        {"--frames 1e3", "--frames: expected a whole number"},
        {"--seconds 1 --frames 9223372036854775808", "--frames: expected a whole number from 1 to 9223372036854775807"},
        {"--no-such-flag", "The following argument was not expected: --no-such-flag"},
        {"--frames 3 --dt 5", "--dt: expected seconds from 0.0001 to 1/3"},
        {"--frames 3 --dt nan", "--dt: expected seconds from 0.0001 to 1/3, for example 0.02 or 1/60, got \"nan\""},
        {"--frames 3 --dt inf", "--dt: expected seconds"},
        {"--frames 3 --dt 1/0", "--dt: expected seconds"},
        {"--frames 3 --seconds nan", "--seconds: expected a number of seconds above 0, got \"nan\""},
        {"--frames 3 --seconds -inf", "--seconds: expected a number of seconds above 0"},
        {"--frames 3 --seconds 0", "--seconds: expected a number of seconds above 0"},
        {"--frames 3 --screenshot-at nan", "--screenshot-at: expected a number of seconds from 0 on, got \"nan\""},
        {"--frames 3 --seed pear", "--seed: expected a whole number from 0 to 18446744073709551615, got \"pear\""},
        {"--frames 3 --seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
        {"--frames 3 --seed 18446744073709551616", "--seed: expected a whole number from 0 to 18446744073709551615"},
        {"--frames 3 --seed ' 7'", "--seed: expected a whole number"},
        {"--frames 3 --size 12by9", "--size: expected WxH with sides from 64 to 8192"},
        {"--frames 3 --size 1280x720junk",
         "--size: expected WxH with sides from 64 to 8192 and at most 7680x4320 pixels "
         "in all, for example 1280x720, got \"1280x720junk\""},
        {"--frames 3 --size 4294968576x720", "--size: expected WxH"},
        {"--frames 3 --size 16384x16384", "--size: expected WxH"},
        {"--frames 3 --size 8192x8192", "--size: expected WxH"},
        {"--frames 3 --size 63x720", "--size: expected WxH"},
        {"--frames 3 --scene ''", "--scene: expected a value, got an empty one"},
        {"--frames 3 --prefs ''", "--prefs: expected a value, got an empty one"},
        {"--frames 3 --trace ''", "--trace: expected a value, got an empty one"},
        {"--frames 3 --assets ''", "--assets: expected a value, got an empty one"},
        {"--frames 3 --input /dev/zero", "starlance: /dev/zero: not a regular file; an input script is a text file"},
        {"--frames 3 --scene NoSuchScene --prefs PREFS", "starlance: unknown scene \"NoSuchScene\"; scenes:"},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        // PREFS in a row stands for the scratch file, whose path is known only at run time. The
        // search is case-sensitive, so the option --prefs itself is left alone.
        if (const auto at = args.find("PREFS"); at != std::string::npos) args.replace(at, 5, prefs);
        const Outcome o = runBinary("--headless " + args, "", true);
        EXPECT_EQ(o.code, 2) << c.args << "\n" << o.out;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << c.args << "\n" << o.out;
        EXPECT_TRUE(o.out.starts_with("starlance: ")) << o.out;
        // The closing newline is the one counted, so a second line of output fails the row.
        EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << "one line: " << o.out;
    }
}

// Two frames end long before 1e308 seconds. The arguments themselves are valid, so the run goes
// ahead and its failure gives code 1, not the 2 of a refused command line.
TEST(CommandLine, AScreenshotTooLateForTheRunIsSaidWithItsTimeInShort) {
    const testsupport::ScratchDir dir("starlance-cli");
    const Outcome o = runBinary("--headless --seed 1 --frames 2 --prefs " + dir.file("prefs.txt") + " --screenshot " +
                                    dir.file("shot.png") + " --screenshot-at 1e308",
                                "", true);
    EXPECT_EQ(o.code, 1);
    // Compares the whole output, so the time has to appear as 1e+308 and not as a number of 309
    // digits.
    EXPECT_EQ(o.out, "starlance: the run ended before the screenshot at 1e+308 s; none written\n");
}

TEST(CommandLine, SizesUpTo8KAndFractionsOfASecondAreTaken) {
    const testsupport::ScratchDir dir("starlance-cli");
    // Accepted values at the edges of their ranges, such as the largest picture both ways round,
    // the smallest one, the shortest step, and the lowest and highest seed.
    for (const char* args :
         {"--size 7680x4320", "--size 4320x7680", "--size 64x64", "--dt 1/60", "--dt 0.0001",
          "--seed 18446744073709551615", "--seed 0", "--seconds 0.05 --frames 9223372036854775807"}) {
        // A row without its own --frames gets a limit of 2, so that the run ends. The last row's
        // limit is far too large to be reached, and --seconds stops it instead.
        const std::string limit = std::string(args).find("--frames") == std::string::npos ? " --frames 2" : "";
        const Outcome o = run("--headless --scene PlatformDemo --prefs " + dir.file("prefs.txt") + " " + args + limit);
        EXPECT_EQ(o.code, 0) << args << "\n" << o.out;
    }
}

TEST(CommandLine, MalformedInputScriptNamesFileAndLine) {
    const testsupport::ScratchDir dir("starlance-cli");
    const fs::path file = dir.path() / "bad-input.txt";
    std::ofstream(file) << "0 touch-down 10 10\n0.5 touch-wiggle\n";
    const Outcome o = run("--headless --frames 1 --input " + file.string());
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.out.find(file.string() + ":2:"), std::string::npos) << o.out;
}

TEST(CommandLine, ScriptBytesReachTheTerminalEscaped) {
    const testsupport::ScratchDir dir("starlance-cli");
    const fs::path file = dir.path() / "escape-input.txt";
    // Bytes a terminal would act on: ESC ]0; up to BEL sets the window title and ESC [2J clears
    // the screen. 0xff never occurs in valid UTF-8.
    std::ofstream(file) << "0 touch-down 10 10\n0.5 \x1b]0;owned\x07\x1b[2J\xff\n";
    const Outcome o = run("--headless --frames 1 --seed 1 --input " + file.string());
    EXPECT_EQ(o.code, 2);
    // The doubled backslashes mean that the output holds the visible characters \x1b, not the byte
    // itself.
    EXPECT_NE(o.out.find("unknown event \"\\x1b]0;owned\\x07\\x1b[2J\\xff\""), std::string::npos) << o.out;
    // Searches all the output, so a raw byte echoed outside the quoted event fails too.
    EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(o.out.find('\x07'), std::string::npos);
}

TEST(CommandLine, InputScriptOverTheSizeLimitIsRefused) {
    const testsupport::ScratchDir dir("starlance-cli");
    const fs::path file = dir.path() / "huge-input.txt";
    std::ofstream(file) << "0 touch-down 10 10\n";
    // 16,777,217 bytes is one more than 16 MiB, so a limit that is off by a single byte shows.
    fs::resize_file(file, (16u << 20) + 1);  // sparse: nothing is written
    const Outcome o = run("--headless --frames 1 --seed 1 --input " + file.string());
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.out.find(file.string() + ": larger than the 16 MiB an input script may hold"), std::string::npos)
        << o.out;
}
