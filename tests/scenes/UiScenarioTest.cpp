// The UI driven by an input script through the real binary: presses and taps reach controls
// through the hit test, and what is covered or unknown is refused with a log line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "support/ScratchDir.h"
#include "tests/support/TraceReader.h"

namespace {

namespace fs = std::filesystem;

// Input scripts are fed to the real binary, and the trace is read back once it has ended. The long
// scenario compares the filtered trace with a full expected list, so a missing, extra or reordered
// event fails it; the short one counts a single refusal in a scene that has no controls. Both keep
// script, preferences and trace in a scratch directory of their own.
TEST(UiScenario, ScriptedPressesAndTapsFollowWhatIsOnScreen) {
    const testsupport::ScratchDir scratch("starlance-ui-scenario");
    const fs::path& dir = scratch.path();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the binary opens it.
    std::ofstream(dir / "input.txt") << "0.1 press MenuActive\n"
                                        "0.2 press BoomTriggerButton\n"  // under the open menu
                                        "0.3 press DoBGMOff\n"
                                        "0.35 press DoBGMOff\n"  // already on: nothing
                                        "0.4 press GameContinue\n"
                                        "0.5 touch-down 1200 640\n"  // the bomb button
                                        "0.6 touch-up\n"
                                        "0.7 touch-down 640 600\n"  // empty screen
                                        "0.8 touch-up\n"
                                        "0.9 press NoSuchOp\n";
    const std::string cmd = std::string(STARLANCE_BINARY) + " --headless --scene UiCheck --seed 3 --seconds 1.5" +
                            " --prefs " + (dir / "prefs.txt").string() + " --input " + (dir / "input.txt").string() +
                            " --trace " + (dir / "trace.jsonl").string() + " > /dev/null 2>&1";
    // Refused presses are logged, not fatal: the run still has to exit with 0.
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    // Clicks are kept, and log messages starting with U, here the "UI:" refusals and the
    // "UiCheck:" actions. Other events may change without touching the expected list.
    std::vector<std::string> seen;
    for (const std::string& line : tracetest::lines(dir / "trace.jsonl"))
        if (tracetest::is(line, "click") || line.find("\"msg\":\"U") != std::string::npos)
            seen.push_back(tracetest::event(line));
    // The second DoBGMOff leaves a click with no action line after it, and the tap at 640,600
    // leaves nothing at all. A touch-down and its touch-up make one click, on BoomButton.
    EXPECT_EQ(
        seen,
        (std::vector<std::string>{
            R"("ev":"click","obj":"PauseButton","op":"MenuActive"})",
            R"("ev":"log","msg":"UI: control \"BoomButton\" for \"BoomTriggerButton\" is covered by \"menuSet\""})",
            R"("ev":"click","obj":"ToggleBGMOff","op":"DoBGMOff"})",
            R"("ev":"log","msg":"UiCheck: DoBGMOff"})",
            R"("ev":"click","obj":"ToggleBGMOff","op":"DoBGMOff"})",
            R"("ev":"click","obj":"ContinueButton","op":"GameContinue"})",
            R"("ev":"log","msg":"UiCheck: GameContinue"})",
            R"("ev":"click","obj":"BoomButton","op":"BoomTriggerButton"})",
            R"("ev":"log","msg":"UiCheck: BoomTriggerButton"})",
            R"("ev":"log","msg":"UI: no active control is bound to \"NoSuchOp\""})",
        }));
}

TEST(UiScenario, APressInASceneWithoutControlsIsReported) {
    const testsupport::ScratchDir scratch("starlance-ui-noui");
    const fs::path& dir = scratch.path();
    std::ofstream(dir / "input.txt") << "0.1 press MenuActive\n";
    // A run of 0.3 seconds leaves room for the press at 0.1.
    const std::string cmd = std::string(STARLANCE_BINARY) + " --headless --scene RenderCheck --seed 3 --seconds 0.3" +
                            " --prefs " + (dir / "prefs.txt").string() + " --input " + (dir / "input.txt").string() +
                            " --trace " + (dir / "trace.jsonl").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto reported =
        tracetest::events(dir / "trace.jsonl", "log", R"("msg":"UI: no active control is bound to \"MenuActive\"")")
            .size();
    // One line for one press: a report repeated on later frames would raise the count.
    EXPECT_EQ(reported, 1u);
}

}  // namespace
