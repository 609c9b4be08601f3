#pragma once
// Runs the starlance binary as a shell would, for the tests of its command line and edges.

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct Outcome {
    int code;  ///< exit code, -1 when the binary did not exit normally
    std::string out;  ///< stdout and stderr, or stderr alone
};

/// Runs the binary with `args` after the environment changes in `env` ("" for none).
inline Outcome runBinary(const std::string& args, const std::string& env = "", bool stderrOnly = false) {
    const std::string cmd = env + " " + STARLANCE_BINARY + " " + args + (stderrOnly ? " 2>&1 >/dev/null" : " 2>&1");
    Outcome o{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return o;
    char buf[4096];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, p)) o.out.append(buf, n);
    const int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}
