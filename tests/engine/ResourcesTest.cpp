/*
 * Checks how a text name becomes a file name and how that file is loaded from a folder below the
 * root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "support/ScratchDir.h"

using engine::Resources;

TEST(Resources, TextNamesMapToFilesAndPathsAreRefused) {
    EXPECT_EQ(Resources::textFileName("stage 0"), "stage_0.txt");
    for (const char* bad : {"", "../etc/passwd", "stage/0", "a\\b", "stage\n0", "..", "x.txt"})
        EXPECT_FALSE(Resources::textFileName(bad)) << bad;
}

TEST(Resources, LoadsTextFromItsRoot) {
    const testsupport::ScratchDir scratch("starlance-res");
    const auto& dir = scratch.path();
    std::filesystem::create_directories(dir / "stages");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(dir / "stages" / "stage_0.txt") << "1,A,2\n";
    Resources r(dir.string());
    EXPECT_EQ(r.loadText("stages", "stage 0"), "1,A,2\n");
    EXPECT_FALSE(r.loadText("stages", "stage 1"));
    EXPECT_FALSE(r.loadText("", "stage 0")) << "only the folder the caller names";
}
