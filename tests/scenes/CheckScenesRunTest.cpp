// The binary, as a player's bug report would run it: the render check scene headless with a
// trace and a screenshot, and a window run without a video device.

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/ScratchDir.h"
#include "tests/support/TraceReader.h"

namespace {

// Both tests start the built binary through a shell and judge it from outside. The first lets a
// headless scene write into a scratch directory, then decodes the picture and searches the trace;
// the second catches the output of a run without a usable video driver in a pipe and expects a
// failure told in a single line.
TEST(RenderCheckScene, HeadlessRunWritesTheScreenshotAndSeesTheFlyerLeave) {
    const testsupport::ScratchDir out("starlance-rendercheck");
    const std::string shot = out.file("check.png");
    const std::string trace = out.file("trace.jsonl");
    const std::string cmd = std::string(STARLANCE_BINARY) + " --headless --seed 3 --scene RenderCheck --seconds 6" +
                            " --size 640x360 --prefs " + out.file("prefs.txt") + " --trace " + trace +
                            " --screenshot " + shot + " --screenshot-at 0.5 > /dev/null";
    // system() waits for the run to end, so the files are complete when they are read; 0 stands
    // for an exit code of 0.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 360);
    SDL_FreeSurface(png);
    EXPECT_FALSE(tracetest::events(trace, "log", "RenderCheck: flyer left the view").empty());
}

TEST(WindowRun, WithoutAVideoDeviceSaysSoAndFails) {
    const testsupport::ScratchDir dir("starlance-novideo");
    // popen hands over standard output alone, so 2>&1 sends the error text down the same pipe.
    const std::string cmd = std::string("SDL_VIDEODRIVER=no-such-driver ") + STARLANCE_BINARY + " --seed 1 --prefs " +
                            dir.file("prefs.txt") + " --frames 1 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit, so this check comes first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("no video device"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

}  // namespace
