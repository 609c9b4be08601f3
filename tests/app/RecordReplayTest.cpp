// Recorded runs play back headless to the same trace; damaged replays are refused.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "engine/Prefs.h"
#include "engine/Replay.h"
#include "support/ScratchDir.h"
#include "tests/app/RunBinary.h"
#include "tests/support/TraceReader.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// An input script, one event to a line: seconds since the start, the event, its values. Its last
// event is at 3.9 s, inside the 4.5 s that recordGame plays, so all of it lands in the recording.
// Tests that edit a recording rely on its first touch: "touch-down 300 360" becomes a replay line
// holding "down 0 300".
constexpr const char* kDrag =
    "0.3 touch-down 300 360\n1 touch-move 420 260\n1.6 touch-move 380 480\n2.2 touch-move 520 360\n"
    "2.6 touch-up\n2.8 touch-down 500 500\n3.2 touch-move 300 200\n3.4 back\n3.9 press ButtonResume\n";

// Each test works in a scratch directory where one name ties a run's files together:
// recordGame("game") leaves game.prefs, game.jsonl and game.replay, replay("game") adds
// game.again.jsonl, and expectSameTrace("game") compares the two traces. The three have to be
// called in that order, as each reads what the one before it wrote.
class RecordReplay : public ::testing::Test {
protected:
    // recordGame passes drag.txt to the binary as its input, so it has to exist before any test
    // body runs.
    void SetUp() override { write("drag.txt", kDrag); }

    fs::path path(const std::string& name) const { return dir_ / name; }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // run opens it. Binary mode keeps the bytes as given, which matters for replays: their check
    // covers every byte before it.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const { return testsupport::fileBytes(path(name)); }
    /// A replay of a short game with a drag, the back key and a press, from a store at stage 3.
    std::string recordGame(const std::string& name, const std::string& env = "",
                           const std::string& mode = "--headless") {
        // The binary is another process and sees the store only as a file, so the values have to
        // be flushed before it starts.
        engine::Prefs store(path(name + ".prefs").string());
        store.setInt("Stage", 2);
        store.setInt("Boom", 1);
        EXPECT_TRUE(store.flush());
        // The name alone decides all the paths, so two recordings in one test need two names. An
        // empty mode drops --headless and opens a window; env then has to name video and audio
        // drivers that work on a machine without a display.
        const Outcome o = runBinary(fmt::format("{} --scene GameScene --seconds 4.5 --seed 31 --prefs {} --input {} "
                                                "--trace {} --trace-objects --record {}",
                                                mode, path(name + ".prefs").string(), path("drag.txt").string(),
                                                path(name + ".jsonl").string(), path(name + ".replay").string()),
                                    env);
        // A fatal ASSERT can't stand here, since it returns nothing and this method returns a
        // string. After a failed run the test goes on with whatever replay file there is.
        EXPECT_EQ(o.code, 0) << o.out;
        return read(name + ".replay");
    }
    // Takes no seed, scene or store, as the replay carries them; the binary refuses --seed,
    // --input and --prefs beside --replay. The trace goes to a file of its own so that the
    // recorded one is still there to compare with.
    Outcome replay(const std::string& name, const std::string& extra = "") const {
        return runBinary(fmt::format("--headless --replay {} --trace {} --trace-objects {}",
                                     path(name + ".replay").string(), path(name + ".again.jsonl").string(), extra));
    }
    void expectSameTrace(const std::string& name) const {
        // A window that finds its renderer does not wait for the display says so once; that
        // line is about the display, not the game, and a headless replay has none.
        auto game = [&](const std::string& file) {
            std::string text = tracetest::replayText(path(file));
            const std::size_t held = text.find("Frames are held to ");
            if (held != std::string::npos) {
                // Cuts out the whole line around the match. In "a\nFrames are held to 60\nb\n" the
                // match is at 2, from is 2 and to is 23, so 22 characters go and "a\nb\n" is left.
                // On the first line rfind gives npos, and npos + 1 wraps to 0, the start of the
                // text.
                const std::size_t from = text.rfind('\n', held) + 1, to = text.find('\n', held);
                text.erase(from, to - from + 1);
            }
            return text;
        };
        const std::string first = game(name + ".jsonl");
        const std::string again = game(name + ".again.jsonl");
        // Without a least size, two traces that are both empty would count as equal.
        EXPECT_GT(first.size(), 5000u) << "a game traces its activations, texts and sounds";
        // Compared inside EXPECT_TRUE, so a failure prints the message and not two whole traces.
        EXPECT_TRUE(first == again) << "the replay played another game";
    }

    // Has to be declared before dir_: members are initialised in the order of their declaration,
    // and dir_ copies its path.
    testsupport::ScratchDir scratch_{"starlance-record"};
    const fs::path dir_ = scratch_.path();
};

/// The check a replay ends with, for texts a test edits.
std::string withCheck(std::string text) {
    // Searches from the end because the store inside a replay is free text that could hold the
    // same word. All that is left, the last newline included, goes into the hash.
    text = text.substr(0, text.rfind("check "));
    // 64-bit FNV-1a. It has to match what the binary computes, or each edited replay would be
    // refused for its check instead of for the edit under test.
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The cast matters where char is signed: a byte of 0x80 or more would be sign-extended and
    // flip the upper bits of the hash too.
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return text + fmt::format("check {:016x}\n", h);
}

// Fails the test when the text to replace is missing, so that an edit which changed nothing can't
// pass for a tested one. The ASSERT leaves only this function; the caller carries on with the text
// unchanged.
void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

}  // namespace

TEST_F(RecordReplay, AHeadlessRunPlaysBackToTheSameTraceAndRecordsTheSameReplayAgain) {
    const std::string recorded = recordGame("game");
    // The store travels inside the replay, which is why the second run needs no --prefs.
    EXPECT_NE(recorded.find("\nstore "), std::string::npos);
    const Outcome o = replay("game", "--record " + path("again.replay").string());
    ASSERT_EQ(o.code, 0) << o.out;
    // The run gives the end of the replay as its reason to stop, not a time or frame limit.
    EXPECT_NE(o.out.find("exit=replay"), std::string::npos) << o.out;
    expectSameTrace("game");
    EXPECT_EQ(read("again.replay"), recorded) << "a replay of a replay is the replay";
    EXPECT_FALSE(fs::exists(path("game.prefs.damaged"))) << "the player's store is left alone";
}

TEST_F(RecordReplay, AnAutoplayRunReplaysItsPilotNotTheTouchesItMade) {
    // Doesn't go through recordGame, whose drag script would put touches of its own in the replay.
    // With no input script, a " down " line could come from nothing but the pilot.
    const Outcome o = runBinary(
        fmt::format("--headless --autoplay --scene GameScene --seconds 20 --seed 8 --prefs {} "
                    "--trace {} --trace-objects --record {}",
                    path("pilot.prefs").string(), path("pilot.jsonl").string(), path("pilot.replay").string()));
    ASSERT_EQ(o.code, 0) << o.out;
    const std::string recorded = read("pilot.replay");
    EXPECT_NE(recorded.find("\nautoplay 1\n"), std::string::npos);
    EXPECT_EQ(recorded.find(" down "), std::string::npos) << "the pilot's touches come from the game itself";
    ASSERT_EQ(replay("pilot").code, 0);
    expectSameTrace("pilot");
}

TEST_F(RecordReplay, AWindowRunWithRealFrameTimesPlaysBackHeadlessToTheSameTrace) {
    // The empty mode leaves out --headless, and SDL's dummy drivers stand in for a display and a
    // sound card.
    const std::string recorded = recordGame("window", "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "");
    std::size_t frameTimes = 0;
    // Starting one past the last match keeps the loop from finding the same one for ever.
    for (std::size_t at = recorded.find(" dt "); at != std::string::npos; at = recorded.find(" dt ", at + 1))
        ++frameTimes;
    EXPECT_GT(frameTimes, 10u) << "a window's frames take what they take";
    const Outcome o = replay("window");
    ASSERT_EQ(o.code, 0) << o.out;
    expectSameTrace("window");
}

// Keys and pad events are recorded as themselves, while the finger they move is worked out again
// on playback. If that finger were recorded too, a replay would steer twice.
TEST_F(RecordReplay, AKeyboardAndPadRunFromTheTitleReplaysToTheSameTrace) {
    // Return starts, keys and the stick steer, Space and A bomb, Escape opens the menu that
    // Down and Return walk.
    write("keys.txt",
          "0.3 key-down Return\n0.4 key-up Return\n1 key-down Up\n1.2 key-down Left Shift\n1.6 key-up Up\n"
          "1.7 key-down Space\n1.8 key-up Space\n2 pad-axis leftx 0.8\n2.4 pad-axis leftx 0\n"
          "2.5 pad-button a down\n2.6 pad-button a up\n3 key-down Escape\n3.1 key-up Escape\n"
          "3.3 key-down Down\n3.4 key-up Down\n3.6 pad-button dpdown down\n3.7 pad-button dpdown up\n");
    // Has no --scene, so the game begins at the title and the script's first Return has something
    // to start.
    const Outcome o =
        runBinary(fmt::format("--headless --seconds 4.5 --seed 12 --prefs {} --input {} --trace {} "
                              "--trace-objects --record {}",
                              path("keys.prefs").string(), path("keys.txt").string(), path("keys.jsonl").string(),
                              path("keys.replay").string()));
    ASSERT_EQ(o.code, 0) << o.out;
    const std::string recorded = read("keys.replay");
    // "Left Shift" is in the list because its name holds a space: a key's name has to run to the
    // end of its line.
    for (const char* line : {" key-down Return\n", " key-down Left Shift\n", " key-up Space\n", " pad-axis leftx 0.8\n",
                             " pad-button a down\n", " pad-button dpdown up\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line;
    // Finger -2 is the one the keys steer with.
    EXPECT_EQ(recorded.find(" down -2 "), std::string::npos) << "the keys' finger comes from the game itself";
    const Outcome again = replay("keys", "--record " + path("keys.again.replay").string());
    ASSERT_EQ(again.code, 0) << again.out;
    expectSameTrace("keys");
    EXPECT_EQ(read("keys.again.replay"), recorded);
}

TEST_F(RecordReplay, AReplayWatchedInAWindowKeepsItsPaceAndPlaysTheSameGame) {
    recordGame("watched");
    // A steady clock, so that a change of the system time during the run can't alter the measure.
    const auto start = std::chrono::steady_clock::now();
    // Spelled out because replay() adds --headless, and this run has to open a window.
    const Outcome o = runBinary(fmt::format("--replay {} --trace {} --trace-objects", path("watched.replay").string(),
                                            path("watched.again.jsonl").string()),
                                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(o.code, 0) << o.out;
    EXPECT_NE(o.out.find("exit=replay"), std::string::npos) << o.out;
    // Its 4.5 recorded seconds are watched in real time, never faster.
    EXPECT_GE(seconds, 4.0);
    expectSameTrace("watched");
    EXPECT_FALSE(fs::exists(path("watched.prefs.damaged"))) << "the player's store is left alone";
}

TEST_F(RecordReplay, TheSettingsPagesControlSavesTheRunBesideTheStore) {
    // The first press opens the settings page and the second needs a button on it, so the 0.2 s
    // between them gives the page time to appear.
    write("tap.txt", "0.3 press GameConfig\n0.5 press SaveReplay\n");
    const Outcome o = runBinary(fmt::format("--headless --seed 3 --seconds 1 --prefs {} --input {} -v",
                                            path("title.prefs").string(), path("tap.txt").string()));
    ASSERT_EQ(o.code, 0) << o.out;
    const std::size_t at = o.out.find("Replay saved to ");
    ASSERT_NE(at, std::string::npos) << o.out;
    // "Replay saved to " is 16 characters long, and the path runs from there to the next space. A
    // scratch directory with a space in its path would cut it short.
    const std::string saved = o.out.substr(at + 16, o.out.find(' ', at + 16) - at - 16);
    // The store, title.prefs, is in dir_, so the saved replay has to be there too.
    EXPECT_EQ(fs::path(saved).parent_path(), dir_);
    EXPECT_EQ(fs::status(saved).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "it carries the store: the owner's alone";
    const Outcome played = runBinary("--headless --replay " + saved);
    EXPECT_EQ(played.code, 0) << played.out;
}

TEST_F(RecordReplay, AReplayLaysOutTheSettingsPageAsItsRunHadItSoItsTapsLandWhereTheyDid) {
    // A tap on the lower half of SAVE REPLAY's slot at 1280x720: WATCH REPLAY where the run had
    // a file chooser (a browser page), SAVE REPLAY where it had none.
    write("settings.txt", "0.3 press GameConfig\n0.6 touch-down 700 626\n0.7 touch-up\n");
    const Outcome o = runBinary(fmt::format("--headless --seed 5 --seconds 1.2 --prefs {} --input {} --record {}",
                                            path("settings.prefs").string(), path("settings.txt").string(),
                                            path("native.replay").string()));
    ASSERT_EQ(o.code, 0) << o.out;
    const std::string native = read("native.replay");
    // The chooser line is written only when the run had one, so its absence means no chooser.
    EXPECT_EQ(native.find("chooser"), std::string::npos) << "a run without a chooser reads as replays always have";
    std::string page = native;
    // Turns the native run into a browser page's by adding the one line that differs. It goes
    // right before the size line, where the format expects it, and the check is computed again
    // below so that the edit is accepted.
    replaceFirst(page, "\nsize ", "\nchooser 1\nsize ");
    write("page.replay", withCheck(page));
    const struct {
        const char* replay;
        bool watchShown;
        const char* pressed;
    } cases[] = {
        {"native", false, "Replay not saved"},
        {"page", true, "Replay to watch: choosing its file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replay);
        const Outcome played = replay(c.replay);
        ASSERT_EQ(played.code, 0) << played.out;
        const std::string trace = read(std::string(c.replay) + ".again.jsonl");
        // Compares two truths: the button is shown in the trace exactly when the case says so.
        EXPECT_EQ(trace.find(R"("obj":"WatchReplayButton","on":true)") != std::string::npos, c.watchShown);
        EXPECT_NE(trace.find(c.pressed), std::string::npos) << trace;
        // The message of the other button must be missing, or the one tap would have reached both.
        EXPECT_EQ(trace.find(c.watchShown ? "Replay not saved" : "Replay to watch"), std::string::npos) << trace;
    }
}

TEST_F(RecordReplay, DamagedOrForeignReplaysAreRefusedWithExitTwo) {
    const std::string good = recordGame("good");
    // Damage comes in two kinds. Edits that leave the old check in place are to be caught by the
    // header, by the length or by the check itself. Edits that end in withCheck carry a valid
    // check, so that the refusal has to come from the rule named in says.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"an empty file", [](std::string& t) { t.clear(); }, "not a replay"},
        {"an input script", [](std::string& t) { t = kDrag; }, "not a replay"},
        {"a later format", [](std::string& t) { replaceFirst(t, "starlance-replay 1", "starlance-replay 2"); },
         "another format"},
        {"another version", [](std::string& t) { replaceFirst(t, "version ", "version 9.9-"); },
         "recorded by starlance 9.9-"},
        {"cut in half", [](std::string& t) { t.resize(t.size() / 2); }, "cut short"},
        {"its last newline gone", [](std::string& t) { t.pop_back(); }, "cut short"},
        {"a changed position", [](std::string& t) { replaceFirst(t, "down 0 300", "down 0 301"); },
         "does not match its check"},
        {"a changed seed", [](std::string& t) { replaceFirst(t, "seed 31", "seed 32"); }, "does not match its check"},
        {"frames out of order",
         [](std::string& t) {
             // Puts an event at frame 9999999 ahead of the line for frame 0, so the frame numbers
             // run backwards.
             replaceFirst(t, "\n0 dt ", "\n9999999 up 0\n0 dt ");
             t = withCheck(t);
         },
         "frames out of order"},
        {"a frame time too long",
         [](std::string& t) {
             // The text has to match to the last digit: 0.016666668 is how the replay writes 1/60
             // s held as a float, the fixed step of a headless run.
             replaceFirst(t, "\n0 dt 0.016666668\n", "\n0 dt 0.5\n");
             t = withCheck(t);
         },
         "frame time"},
        {"a frame time not a number",
         [](std::string& t) {
             replaceFirst(t, "\n0 dt 0.016666668\n", "\n0 dt nan\n");
             t = withCheck(t);
         },
         "frame time"},
        {"an unknown event",
         [](std::string& t) {
             replaceFirst(t, " down 0", " jump 0");
             t = withCheck(t);
         },
         "unknown event \"jump\""},
        {"a store longer than the file",
         [](std::string& t) {
             // The digits go in front of the size already there: "store 120" would become "store
             // 99999120", far past the end of the file.
             replaceFirst(t, "\nstore ", "\nstore 99999");
             t = withCheck(t);
         },
         "store is cut short"},
        {"a chooser neither 0 nor 1",
         [](std::string& t) {
             replaceFirst(t, "\nsize ", "\nchooser yes\nsize ");
             t = withCheck(t);
         },
         "expected \"chooser\" and 0 or 1"},
        {"a screen of no pixels",
         [](std::string& t) {
             replaceFirst(t, "size 1280 720", "size 0 720");
             t = withCheck(t);
         },
         "size must be"},
        {"events after its end",
         [](std::string& t) {
             // Lands between the end line and the check, where no event may stand.
             replaceFirst(t, "\ncheck", "\n3 up 0\ncheck");
             t = withCheck(t);
         },
         "nothing may follow"},
        // Forged with their check recomputed: each would play for ever or ask for a huge screen.
        {"an end of 2^64-1 frames",
         [](std::string& t) {
             // Swaps the number on the last end line. rfind is needed because the store can hold
             // an end line of its own further up. With "\nend 270\n" at p, the number starts at p
             // + 5 and its newline is at p + 8, so 3 characters are replaced. The new value is the
             // largest that 64 bits hold: it still reads as a number, and only the frame limit
             // turns it away.
             t.replace(t.rfind("\nend ") + 5, t.find('\n', t.rfind("\nend ") + 1) - t.rfind("\nend ") - 5,
                       "18446744073709551615");
             t = withCheck(t);
         },
         "\"end\" gives 18446744073709551615 frames; a replay holds at most 20736000"},
        {"frames of no time and an end of 10^8",
         [](std::string& t) {
             // With frames of zero length, game time never advances, so a limit on time would not
             // end such a replay. The limit on the number of frames does.
             replaceFirst(t, "\n0 dt 0.016666668\n", "\n0 dt 0\n");
             t.replace(t.rfind("\nend ") + 5, t.find('\n', t.rfind("\nend ") + 1) - t.rfind("\nend ") - 5, "100000000");
             t = withCheck(t);
         },
         "a replay holds at most 20736000"},
        {"a screen of 8192x8192",
         [](std::string& t) {
             // Each side is within the 8192 allowed, but together they make 67108864 pixels, about
             // twice the limit, so the product needs a check of its own.
             replaceFirst(t, "size 1280 720", "size 8192 8192");
             t = withCheck(t);
         },
         "at most 33177600 pixels in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one case's damage doesn't reach the next.
        std::string text = good;
        c.damage(text);
        write("bad.replay", text);
        const Outcome o =
            runBinary("--headless --replay " + path("bad.replay").string() + " --trace " + path("bad.jsonl").string());
        // Code 2 stands for input that is refused before anything is played.
        EXPECT_EQ(o.code, 2) << o.out;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("the replay is not played"), std::string::npos) << o.out;
        EXPECT_EQ(o.out.find("frames="), std::string::npos) << "nothing ran: " << o.out;
    }
}

TEST_F(RecordReplay, WhatIsNoReplayFileOrClashesWithOneIsRefused) {
    // A replay that plays, so that where a case adds another option, that option is the reason for
    // the refusal.
    recordGame("game");
    const std::string r = path("game.replay").string();
    struct Case {
        // A string and not a const char*, because the arguments are joined from temporary paths
        // that would be gone before the loop reads them.
        std::string args;
        const char* says;
    };
    // /dev/zero never ends, so it has to be refused for its kind before it is read. The quotes in
    // --replay '' are for the shell, which passes on an empty argument.
    const Case cases[] = {
        {"--replay " + path("missing.replay").string(), "cannot be read"},
        {"--replay " + dir_.string(), "not a regular file"},
        {"--replay /dev/zero", "not a regular file"},
        {"--replay " + r + " --seed 4", "--seed: cannot go with --replay"},
        {"--replay " + r + " --input " + path("drag.txt").string(), "--input: cannot go with --replay"},
        {"--replay " + r + " --prefs " + path("p.txt").string(), "--prefs: cannot go with --replay"},
        {"--replay ''", "--replay: expected a value"},
        {"--headless --frames 3 --record " + dir_.string(), "is a directory; give --record the path of a file"},
        {"--headless --frames 3 --record " + path("no/such/folder.replay").string(), "folder that does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = runBinary(c.args);
        EXPECT_EQ(o.code, 2) << o.out;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << o.out;
    }
}

// Writes a replay as text, parses it and writes it again. Comparing the two texts covers each
// field that is written, and the checks after it look at values that formatting could lose.
TEST(ReplayText, ItsOwnTextReadsBackWithEveryKindOfEvent) {
    engine::Replay r;
    r.version = "1.2";
    // The largest 64-bit value, which a signed or floating-point reading would spoil.
    r.seed = 18446744073709551615ull;
    r.scene = "GameScene";
    r.autoplay = true;
    r.windowAds = true;
    r.chooser = true;
    r.screen = {720.5f, 540.25f};
    // Newlines and a blank line inside the store show that its end is found by its given size and
    // not by how its lines look.
    r.store = "starlance-prefs 1\nlines\n\nand an empty one\n";
    // Five frames need just three entries here, so a frame may go without a frame time of its own.
    // A time of 0 is allowed.
    r.frameTimes = {{0, 1.0f / 60.0f}, {3, 0.0f}, {4, 0.0912345f}};
    using K = engine::InputEvent::Kind;
    // The fields are the frame, whether it is a quit, the kind, the finger, the position and the
    // name. The last event is at frame 5, equal to r.frames, so an event may still come at the end
    // itself.
    r.events = {{0, false, K::ScreenSize, 0, {800, 600}, ""},
                {0, false, K::FingerDown, -1, {1.5f, 2.25f}, ""},
                {2, false, K::FingerMove, 7, {-3.0f, 1e-7f}, ""},
                {2, false, K::FingerCancel, 7, {}, ""},
                {3, false, K::Button, 0, {}, "Cancel"},
                {3, false, K::Operation, 0, {}, "ButtonStart"},
                {4, false, K::AdOutcome, 0, {}, "earn"},
                {4, false, K::FingerUp, -1, {}, ""},
                {5, true, K::FingerUp, 0, {}, ""}};
    r.frames = 5;
    std::string error;
    // The second argument is the name that errors begin with, and the third is the version the
    // replay has to match.
    const auto back = engine::Replay::parse(r.text(), "r", "1.2", error);
    // Fatal, because the lines below dereference the result; the same goes for the sizes asserted
    // before indexing.
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->text(), r.text());
    EXPECT_EQ(back->screen.x, 720.5f);
    EXPECT_TRUE(back->autoplay);
    EXPECT_TRUE(back->windowAds);
    EXPECT_TRUE(back->chooser);
    EXPECT_EQ(back->store, r.store);
    ASSERT_EQ(back->frameTimes.size(), 3u);
    EXPECT_EQ(back->frameTimes[2].dt, 0.0912345f) << "frame times come back to the bit";
    ASSERT_EQ(back->events.size(), r.events.size());
    // So small a number would come back as 0 from a format with a fixed six decimals.
    EXPECT_EQ(back->events[2].position.y, 1e-7f);
    EXPECT_EQ(back->events[5].name, "ButtonStart");
    EXPECT_TRUE(back->events[8].quit);
}

TEST(ReplayText, AMalformedEventLineIsRefusedWithItsLineAndWhy) {
    engine::Replay r;
    r.version = "1.2";
    r.scene = "GameScene";
    r.screen = {1280, 720};
    r.store = "starlance-prefs 1\nend 00000000\n";  // two lines: 9 and 10; the newline after it 11
    r.frameTimes = {{0, 0.02f}};
    // With three frames, an event at frame 1 is in range and in order, so the rest of its line is
    // what decides.
    r.frames = 3;
    const std::string good = r.text();
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"1 jump 0", "r:13: unknown event \"jump\""},
        {"1 down 0 1", "r:13: down takes 3 values"},
        {"1 down x 1 2", "r:13: expected a finger number"},
        {"1 move 0 1 nan", "r:13: expected a position or size in pixels"},
        {"1 up", "r:13: up takes 1 values"},
        {"1 cancel 1.5", "r:13: expected a finger number"},
        {"1 press", "r:13: press takes 1 values"},
        {"1 screen 0 720", "r:13: a screen is 1 to 8192 pixels wide and high, at most 33177600 pixels in all"},
        {"1 screen 8192 8192", "r:13: a screen is 1 to 8192 pixels wide and high, at most 33177600 pixels in all"},
        {"1 screen 1e39 720", "r:13: expected a position or size in pixels"},
        {"1 quit now", "r:13: quit takes nothing"},
        {"1\tup 0", "r:13: expected a frame number, got \"1\tup\""},  // replays separate by spaces only
        {"1 touch-down 1 2", "r:13: unknown event \"touch-down\""},  // a script's word
        {"1 key-down", "r:13: key-down takes a key's name"},
        {"1 key-up Nokey", "r:13: unknown key"},
        {"1 pad-button a sideways", "r:13: pad-button takes a button and down or up"},
        {"1 pad-button z up", "r:13: unknown pad button"},
        {"1 pad-axis rightx 0", "r:13: pad-axis takes leftx or lefty and a value from -1 to 1"},
        {"1 pad-axis leftx 1.5", "r:13: pad-axis takes leftx or lefty and a value from -1 to 1"},
    };
    for (const auto& c : cases) {
        std::string text = good;
        // The store's own "end 00000000" comes first in the text but doesn't match "end 3\n", so
        // the line goes in before the replay's end.
        replaceFirst(text, "end 3\n", std::string(c.line) + "\nend 3\n");
        std::string error;
        // Without a new check the parser could refuse the text for that and never report the bad
        // line.
        EXPECT_FALSE(engine::Replay::parse(withCheck(text), "r", "1.2", error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ReplayText, ARunAtTheLimitsIsReadAndOneFramePastThemIsNot) {
    engine::Replay r;
    r.version = "1.2";
    r.scene = "GameScene";
    r.frameTimes = {{0, 0.0f}};
    struct Case {
        engine::Vec2 screen;
        std::uint64_t frames;
        bool read;
    };
    // 7680 x 4320 is 33177600, exactly the most pixels allowed, and it holds either way round. One
    // column more gives 33181920 and is refused. 1 x 8192 tries the shortest and the longest side
    // at once.
    const Case cases[] = {
        {{7680, 4320}, engine::Replay::kMaxFrames, true},
        {{4320, 7680}, 1, true},
        {{1, 8192}, 1, true},
        {{7681, 4320}, 1, false},
        {{1280, 720}, engine::Replay::kMaxFrames + 1, false},
    };
    // One replay serves all the cases: only the screen and the frame count change, and text()
    // writes a matching check each time.
    for (const Case& c : cases) {
        r.screen = c.screen;
        r.frames = c.frames;
        std::string error;
        EXPECT_EQ(engine::Replay::parse(r.text(), "r", "1.2", error).has_value(), c.read)
            << c.screen.x << "x" << c.screen.y << ", " << c.frames << " frames: " << error;
    }
}
