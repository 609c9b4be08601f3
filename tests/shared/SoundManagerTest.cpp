/*
 * Tests for the sound and music managers, run in an engine world whose audio events go to a trace
 * file. The fixture builds the managers with clips made in memory; a test calls them, steps frames
 * of 0.1 s where time matters, then reads the trace back as short strings and compares them. So
 * the checks rest on what was traced, not on sound heard. The last test builds its own world,
 * since it needs two pairs of managers and a change of scene.
 */
#include "src/shared/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "src/shared/BgmManager.h"
#include "src/shared/GlobalData.h"
#include "tests/support/TraceReader.h"

namespace {

/// Sound and music managers with the trace written to a file, read back as the list of
/// clips played.
struct Sound {
    // The process id keeps test processes running at the same time from writing to one file.
    std::string tracePath = "/tmp/starlance_sound_" + std::to_string(::getpid()) + ".jsonl";
    engine::World world{[] {
        engine::World::Options o;
        o.quietLog = true;
        return o;
    }()};
    GlobalData* data = nullptr;
    SoundManager* sound = nullptr;
    BgmManager* music = nullptr;
    // Clips of our own, so the test needs no sound files.
    engine::AudioClip explosion{"explosion"}, warning{"warning"}, getitem{"getitem"};
    engine::AudioClip bgm0{"bgm0", true}, bgm1{"bgm1", true}, bgm2{"bgm2", true};

    Sound() {
        // Opened before the build, so that audio started while the objects come up is traced too.
        EXPECT_TRUE(world.trace().open(tracePath));
        world.build([&] {
            data = &world.createObject("GlobalData").addComponent<GlobalData>();
            data->flagSoundOn = true;
            data->flagBGMOn = true;
            auto& s = world.createObject("SoundManager");
            s.addComponent<engine::AudioSource>();
            sound = &s.addComponent<SoundManager>();
            sound->Explosion = &explosion;
            sound->Warning = &warning;
            sound->GetItem = &getitem;
            auto& m = world.createObject("BgmManager");
            m.addComponent<engine::AudioSource>();
            music = &m.addComponent<BgmManager>();
            music->bgms = {&bgm0, &bgm1, &bgm2};
        });
    }
    ~Sound() { std::remove(tracePath.c_str()); }

    /// "mode:clip@frame" for every audio event so far.
    std::vector<std::string> played() {
        // Closing first puts buffered lines in the file before it is read; opening again lets the
        // world go on tracing. The tests call this once, after their last sound.
        world.trace().close();
        std::vector<std::string> out;
        for (const std::string& line : tracetest::events(tracePath, "audio"))
            out.push_back(tracetest::field(line, "mode") + ":" + tracetest::field(line, "clip") + "@" +
                          tracetest::field(line, "f"));
        world.trace().open(tracePath);
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(0.1f);
    }
};

TEST(SoundManager, NamesAreMatchedExactlyAndGatedBySetting) {
    Sound s;
    s.sound->PlaySound("explosion");
    s.sound->PlaySound("Explosion");
    s.sound->PlaySound("nothing");
    s.sound->PlaySound("getitem");
    // With sound off neither call may play, and a muted warning must not arm the repeat either.
    s.data->flagSoundOn = false;
    s.sound->PlaySound("explosion");
    s.sound->PlaySound("warning");
    EXPECT_FALSE(s.sound->flagRetrySound);
    const auto got = s.played();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "oneshot:explosion@0");
    EXPECT_EQ(got[1], "oneshot:getitem@0");
}

TEST(SoundManager, WarningRepeatsOnceAfterOneAndAHalfSeconds) {
    Sound s;
    // Calls between frames are stamped with the frame just run.
    s.frames(1);
    s.sound->PlaySound("warning");  // after frame 0
    s.frames(10);
    s.sound->PlaySound("warning");  // after frame 10: restarts the count, still one repeat
    // Frames 11 to 50. The repeat comes at 10 + 15 = 25; had the first call kept its own count,
    // one would also show at 15.
    s.frames(40);
    EXPECT_FALSE(s.sound->flagRetrySound);
    const auto got = s.played();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "oneshot:warning@0");
    EXPECT_EQ(got[1], "oneshot:warning@10");
    EXPECT_EQ(got[2], "oneshot:warning@25");  // 15 frames of 0.1 s later
}

TEST(SoundManager, Warning2PlaysOnceAndRepeatWaitsWhilePaused) {
    Sound s;
    s.sound->PlaySound("warning2");
    EXPECT_FALSE(s.sound->flagRetrySound);
    s.sound->PlaySound("warning");
    s.world.setTimeScale(0);
    // At normal speed these 50 frames would be 5 s, far beyond the 1.5 s wait, yet at time scale 0
    // the repeat stays pending. The two events are one for each call.
    s.frames(50);
    EXPECT_TRUE(s.sound->flagRetrySound);
    EXPECT_EQ(s.played().size(), 2u);
}

TEST(BgmManager, PlaysTheChosenTrackOnlyWhileMusicIsOn) {
    Sound s;
    s.music->PlayBGM(1);
    s.data->flagBGMOn = false;
    s.music->PlayBGM(2);  // leaves the music alone
    s.data->flagBGMOn = true;
    s.music->PlayBGM(7);  // no such track
    const auto got = s.played();
    ASSERT_GE(got.size(), 1u);
    // Neither later call may add an event, so the last one is still track 1.
    EXPECT_EQ(got.back(), "play:bgm1@0");
    // GlobalData and the two managers: playing music creates no objects.
    EXPECT_EQ(s.world.objectCount(), 3u);
}

TEST(SoundManager, TheFirstLiveManagersServeUntilTheirSceneGoes) {
    engine::World world{[] {
        engine::World::Options o;
        o.quietLog = true;
        return o;
    }()};
    struct Pair {
        SoundManager* sound;
        BgmManager* music;
    };
    auto make = [](engine::World& w) {
        return Pair{&w.createObject("SoundManager").addComponent<SoundManager>(),
                    &w.createObject("BgmManager").addComponent<BgmManager>()};
    };
    Pair first{}, second{}, next{};
    world.build([&] {
        first = make(world);
        second = make(world);  // a second pair in the same scene stays unused
    });
    EXPECT_EQ(SoundManager::instance, first.sound);
    EXPECT_EQ(BgmManager::instance, first.music);
    // The scene's builder fills `next` during the load, so it is read only afterwards.
    world.registerScene("Next", [&](engine::World& w) { next = make(w); });
    ASSERT_TRUE(world.loadSceneNow("Next"));
    EXPECT_EQ(SoundManager::instance, next.sound);
    EXPECT_EQ(BgmManager::instance, next.music);
}

}  // namespace
