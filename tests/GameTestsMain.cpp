// The game's tests load its scenes by name, as the binary does: offer them first.

#include <gtest/gtest.h>

#include "scenes/Scenes.h"

int main(int argc, char** argv) {
    scenes::registerScenes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
