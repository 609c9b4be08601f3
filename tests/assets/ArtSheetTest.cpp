// The contact sheet through the real binary: tapping through its pages shows every sprite
// of the index exactly once, by name.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "tests/support/TraceReader.h"

namespace {

namespace fs = std::filesystem;

using tracetest::field;

// Each index name starts with a count of 0 and each traced Label adds one to its name. A count of
// 0 at the end is a sprite left out, and 2 or more is one shown again.
TEST(ArtSheet, TappingThroughThePagesShowsEverySpriteOnce) {
    std::map<std::string, int> shown;
    std::ifstream index(std::string(STARLANCE_BUILD_ASSET_DIR) + "/sprites/index.txt");
    // The name ends at the first space; a line without one is taken whole.
    for (std::string line; std::getline(index, line);) shown[line.substr(0, line.find(' '))] = 0;
    ASSERT_GT(shown.size(), 40u);
    // Division rounded up at 40 sprites a page: 80 sprites give 2 pages and 81 give 3.
    const int pages = static_cast<int>((shown.size() + 39) / 40);

    const fs::path dir = fs::temp_directory_path() / ("starlance-artsheet-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The inner scope closes the stream, so the script is on disk before the game reads it.
        std::ofstream input(dir / "input.txt");
        // One tap fewer than there are pages, as the first is open at the start. Three pages get
        // taps at 0.2 and 0.4 s, each released 0.1 s later.
        for (int p = 1; p < pages; ++p) input << 0.2 * p << " touch-down 640 360\n" << 0.2 * p + 0.1 << " touch-up\n";
    }
    // Leaves time after the last tap for its page to be drawn: with three pages the run lasts 0.8
    // s and the last release comes at 0.5 s.
    const std::string cmd = std::string(STARLANCE_BINARY) + " --headless --scene ArtSheet --seed 1 --seconds " +
                            std::to_string(0.2 * pages + 0.2) + " --prefs " + (dir / "prefs.txt").string() +
                            " --input " + (dir / "input.txt").string() + " --trace " + (dir / "trace.jsonl").string() +
                            " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    int titles = 0;
    for (const std::string& line : tracetest::lines(dir / "trace.jsonl")) {
        if (field(line, "ev") != "text") continue;
        if (field(line, "obj") == "Title") ++titles;
        if (field(line, "obj") != "Label") continue;
        // find, not operator[], so that a label missing from the index fails instead of adding
        // itself to the map.
        auto it = shown.find(field(line, "text"));
        ASSERT_NE(it, shown.end()) << line;
        ++it->second;
    }
    fs::remove_all(dir);
    EXPECT_EQ(titles, pages);
    for (const auto& [name, times] : shown) EXPECT_EQ(times, 1) << name;
}

}  // namespace
