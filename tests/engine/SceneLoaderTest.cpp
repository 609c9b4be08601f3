// The scene loader's book: names, the current scene and a load asked for the frame's end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneLoader.h"
#include "engine/World.h"

using namespace engine;

TEST(SceneLoader, KeepsBuildersByNameAndARegisteredNameIsReplaced) {
    SceneLoader scenes;
    int built = 0;
    scenes.add("IntroScene", [&](World&) { built = 1; });
    scenes.add("GameScene", [&](World&) { built = 2; });
    scenes.add("IntroScene", [&](World&) { built = 3; });
    // The name added twice is listed once, and GameScene comes first although it was added second.
    EXPECT_EQ(scenes.names(), (std::vector<std::string>{"GameScene", "IntroScene"}));
    EXPECT_TRUE(scenes.has("GameScene"));
    EXPECT_FALSE(scenes.has("Gamescene"));
    // An unknown name gives null, so a caller must check the pointer before calling through it.
    EXPECT_EQ(scenes.builder("EndScene"), nullptr);
    const SceneLoader::Builder* intro = scenes.builder("IntroScene");
    ASSERT_NE(intro, nullptr);
    World world;
    (*intro)(world);
    // A 1 here would mean that the first IntroScene builder had survived.
    EXPECT_EQ(built, 3);
}

TEST(SceneLoader, ALaterRequestReplacesAnEarlierOneAndTakingItClearsIt) {
    SceneLoader scenes;
    EXPECT_EQ(scenes.current(), "");
    EXPECT_FALSE(scenes.requested());
    scenes.request("GameScene");
    scenes.request("EndScene");
    ASSERT_TRUE(scenes.requested());
    // There is one slot, not a queue: GameScene was overwritten and never comes out.
    EXPECT_EQ(scenes.takeRequest(), "EndScene");
    EXPECT_FALSE(scenes.requested());
    // The current name is set by a call of its own, apart from the request.
    scenes.setCurrent("EndScene");
    EXPECT_EQ(scenes.current(), "EndScene");
}
