// The platform demo through the real binary: a drag, a sound with a vibration, music, and a
// rewarded advertisement whose reward reaches the screen through the frame's flags.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/ads/AdIdentifiers.h"
#include "tests/support/TraceReader.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program on a scripted input file, then compares the events it traced with one
// exact list, so a missing, extra or reordered event fails the test.
TEST(PlatformDemo, DragSoundMusicAndARewardedAdvertisement) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("starlance-demo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the script is fully
    // written before the program starts. Pixels map to units at 80 to one with y turned over: 240
    // 360 is (-5, 0), and the last move to 640 200 gives the drop at (0.00, 2.00).
    std::ofstream(dir / "input.txt") << "0.2 touch-down 240 360\n"  // on the ship, at (-5, 0)
                                        "0.3 press WatchAd\n"  // nothing loaded yet
                                        "0.3 touch-move 400 300\n"
                                        "0.4 touch-move 640 200\n"
                                        "0.5 touch-up\n"
                                        "0.6 touch-down 640 600\n"  // empty space: no drag
                                        "0.7 touch-move 100 100\n"
                                        "0.8 touch-up\n"
                                        "1.0 press PlaySound\n"
                                        "1.1 press ToggleMusic\n"
                                        "1.5 ad close\n"
                                        "1.6 press WatchAd\n"  // closed early: no reward
                                        "3.0 press WatchAd\n";  // watched to the end
    // The run stops at 3.5 seconds: late enough for the reward from the press at 3.0, but before
    // the load that follows it finishes, so the expected list ends with a load that has no loaded
    // event.
    const std::string cmd = std::string(STARLANCE_BINARY) + " --headless --scene PlatformDemo --seed 5 --seconds 3.5" +
                            " --prefs " + (dir / "prefs.txt").string() + " --input " + (dir / "input.txt").string() +
                            " --trace " + (dir / "trace.jsonl").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::vector<std::string> seen;
    for (const std::string& line : tracetest::lines(dir / "trace.jsonl")) {
        const std::string rest = tracetest::event(line);
        // Other events are dropped, and text counts only when it belongs to Status, so the exact
        // comparison does not depend on the rest of the scene.
        const bool wanted = rest.starts_with(R"("ev":"audio")") || rest.starts_with(R"("ev":"vibrate")") ||
                            rest.starts_with(R"("ev":"ad")") || rest.starts_with(R"("ev":"log")") ||
                            rest.starts_with(R"("ev":"text","obj":"Status")");
        if (wanted) seen.push_back(rest);
    }
    // The lines are in memory by now, so the folder can go before the comparison, whose failure
    // then leaves nothing behind.
    fs::remove_all(dir);
    const std::string unit = adIds::rewarded;
    auto ad = [&](const char* op) { return R"("ev":"ad","op":")" + std::string(op) + R"(","unit":")" + unit + "\"}"; };
    const std::string click = R"("ev":"audio","source":"SoundManager","clip":"click","mode":"oneshot"})";
    // The second press of WatchAd ends in closed without earned-reward and changes no text. After
    // the third, the reward text comes behind closed and the next load, not directly after
    // earned-reward.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"("ev":"text","obj":"Status","text":"Ready"})",
                        R"("ev":"ad","op":"initialize","unit":""})",
                        R"("ev":"ad","op":"initialized","unit":""})",
                        ad("load"),
                        click,
                        R"("ev":"text","obj":"Status","text":"The advertisement is still loading"})",
                        R"x("ev":"log","msg":"PlatformDemo: ship dropped at (0.00, 2.00)"})x",
                        R"("ev":"audio","source":"SoundManager","clip":"explosion","mode":"oneshot"})",
                        R"("ev":"vibrate","ms":100})",
                        R"x("ev":"text","obj":"Status","text":"Boom! (1 so far)"})x",
                        ad("loaded"),
                        click,
                        R"("ev":"audio","source":"BgmManager","clip":"bgm0","mode":"play"})",
                        R"("ev":"text","obj":"Status","text":"Music on"})",
                        click,
                        ad("show"),
                        ad("opening"),
                        ad("closed"),
                        ad("load"),
                        ad("loaded"),
                        click,
                        ad("show"),
                        ad("opening"),
                        ad("earned-reward"),
                        ad("closed"),
                        ad("load"),
                        R"x("ev":"text","obj":"Status","text":"Reward earned (1 so far)"})x",
                        // the world ends: its sources fall silent
                        R"("ev":"audio","source":"BgmManager","clip":"bgm0","mode":"stop"})",
                    }));
}

}  // namespace
