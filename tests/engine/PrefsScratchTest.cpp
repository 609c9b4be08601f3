// A scratch session of the store: play that must leave no trace writes nothing and is undone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Prefs.h"
#include "support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

TEST(PrefsScratch, WritesNothingAndEndsWithTheValuesItBeganWith) {
    const fs::path file = fs::temp_directory_path() / ("starlance-scratch-" + std::to_string(::getpid()) + ".prefs");
    fs::remove(file);
    engine::Prefs prefs(file.string());
    prefs.setInt("Stage", 7);
    prefs.setFloat("Score", 50.0f);
    ASSERT_TRUE(prefs.flush());
    const std::string stored = testsupport::fileBytes(file);

    prefs.beginScratch();
    EXPECT_TRUE(prefs.scratch());
    prefs.setInt("Stage", 0);
    prefs.deleteKey("Score");
    prefs.setInt("BestStage", 3);
    EXPECT_TRUE(prefs.flush());
    prefs.beginScratch();  // not nested: the first session's values stay the ones to return to
    EXPECT_EQ(prefs.getInt("Stage"), 0) << "the session's own values are read meanwhile";
    EXPECT_EQ(testsupport::fileBytes(file), stored);

    prefs.endScratch();
    EXPECT_FALSE(prefs.scratch());
    EXPECT_EQ(prefs.getInt("Stage"), 7);
    EXPECT_EQ(prefs.getFloat("Score"), 50.0f);
    EXPECT_FALSE(prefs.hasKey("BestStage"));
    prefs.setInt("Stage", 8);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(engine::Prefs(file.string()).getInt("Stage"), 8) << "writes resume after the session";
    prefs.endScratch();  // without a session: nothing
    EXPECT_EQ(prefs.getInt("Stage"), 8);
    fs::remove(file);
}

}  // namespace
