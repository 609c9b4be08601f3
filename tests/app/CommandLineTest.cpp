// The starlance binary's command line: bad arguments and bad scripts exit with code 2.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
    int code;
    std::string out;
};

Outcome run(const std::string& args) {
    const std::string cmd = std::string(STARLANCE_BINARY) + " " + args + " 2>&1";
    Outcome o{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return o;
    char buf[4096];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, p)) o.out.append(buf, n);
    const int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

}  // namespace

TEST(CommandLine, HelpListsTheOptions) {
    const Outcome o = run("--help");
    EXPECT_EQ(o.code, 0);
    for (const char* opt : {"--headless", "--seed", "--prefs", "--scene", "--frames", "--seconds", "--input", "--trace",
                            "--size", "--screenshot"})
        EXPECT_NE(o.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, BadArgumentsExitWithUsage) {
    for (const char* args : {"--frames -3", "--size 12by9", "--no-such-flag", "--dt 5", "--seed pear"}) {
        const Outcome o = run(std::string("--headless ") + args);
        EXPECT_EQ(o.code, 2) << args << "\n" << o.out;
    }
}

TEST(CommandLine, MalformedInputScriptNamesFileAndLine) {
    const auto file = std::filesystem::temp_directory_path() / "starlance-bad-input.txt";
    std::ofstream(file) << "0 touch-down 10 10\n0.5 touch-wiggle\n";
    const Outcome o = run("--headless --frames 1 --input " + file.string());
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.out.find(file.string() + ":2:"), std::string::npos) << o.out;
}
