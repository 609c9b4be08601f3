/*
 * Drives audio sources through a whole World and checks what a game can observe: which sources and
 * channels still sound, and which lines reach the trace and the log. The fixture writes small
 * generated sound files into a scratch folder and builds a world over it, so clips are found by
 * name. Game time moves when a test calls frame, directly or through run, which makes clip endings
 * exact. The last three tests build a second world with a window's audio and hold it to the same
 * rules.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "engine/Vibration.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/TraceReader.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Writes the low `bytes` bytes of v, lowest first, as WAV and Ogg both store their numbers: 8000
// in 4 bytes becomes 40 1f 00 00. Shifting instead of copying memory keeps the result independent
// of the machine's byte order.
void put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// A mono 16-bit WAV of `seconds` at 8 kHz.
std::string wav(double seconds) {
    const auto samples = static_cast<std::uint32_t>(seconds * 8000);
    std::string s = "RIFF";
    // A RIFF size counts what follows its own 8-byte header: 4 for the form name, 24 for the fmt
    // chunk and 8 for the data header make 36, plus two bytes per sample. Half a second is 4000
    // samples, so 8036.
    put(s, 36 + samples * 2, 4);
    s += "WAVEfmt ";
    put(s, 16, 4), put(s, 1, 2), put(s, 1, 2), put(s, 8000, 4), put(s, 16000, 4), put(s, 2, 2), put(s, 16, 2);
    s += "data";
    put(s, samples * 2, 4);
    s.append(samples * 2, '\0');
    return s;
}

/// The pages of an Ogg Vorbis stream that say how long it is: the identification header
/// and a last page at sample `granule`, 44.1 kHz.
std::string ogg(std::uint64_t granule) {
    // One page holding one packet. The single length byte of the segment table works for packets
    // under 255 bytes; the two used here are 30 and 20. Flags, page number and checksum stay zero,
    // as the length needs only the position and the rate.
    auto page = [](std::uint64_t pos, const std::string& packet) {
        std::string p = "OggS";
        p.push_back('\0'), p.push_back('\0');
        put(p, pos, 8), put(p, 1, 4), put(p, 0, 4), put(p, 0, 4);
        p.push_back('\1'), p.push_back(static_cast<char>(packet.size()));
        return p + packet;
    };
    std::string id = "\x01vorbis";
    put(id, 0, 4), id.push_back('\2'), put(id, 44100, 4), id.append(12, '\0'), id.push_back('\xb8'), id.push_back('\1');
    // Length is the last page's position over the header's rate: 132300 / 44100 gives the 3
    // seconds of the music track, 11025 / 44100 the 0.25 of the encoded effect.
    return page(0, id) + page(granule, std::string(20, 'x'));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "sounds");
        fs::create_directories(dir_ / "music");
        write("sounds/short.wav", wav(0.5));
        write("sounds/boom.wav", wav(1.0));
        write("sounds/broken.wav", "RIFF\x10\0\0\0WAVEjunk");
        write("music/track.ogg", ogg(44100 * 3));
        write("music/noise.ogg", "not a stream at all");
        write("sounds/zap.ogg", ogg(44100 / 4));  // an encoded effect, as the browser build ships them
        write("sounds/hiss.ogg", "not a stream either");
        World::Options o;
        o.assetRoot = dir_.string();
        o.quietLog = true;
        world_ = std::make_unique<World>(o);
        ASSERT_TRUE(world_->trace().open((dir_ / "trace.jsonl").string()));
        world_->log().setListener([this](std::string_view m) { logs_.emplace_back(m); });
    }
    // The log listener captures this and writes to logs_, which by member order is destroyed
    // before world_. Ending the world here means nothing it logs on its way out can reach a dead
    // vector.
    void TearDown() override { world_.reset(); }
    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }
    /// A world with a window's audio: SDL's dummy driver stands in for a sound card.
    World::Options windowedOptions() const {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        World::Options o;
        o.assetRoot = dir_.string();
        o.quietLog = true;
        o.headless = false;
        return o;
    }
    AudioSource& source(const char* name) { return world_->createObject(name).addComponent<AudioSource>(); }
    const AudioClip* clip(std::string_view name) { return AudioClips::get(*world_, name); }
    void run(double seconds) {
        // The small margin absorbs rounding in t: eleven additions of 0.1 give a little less than
        // 1.1, and without it run(1.1) would play a twelfth frame.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) world_->frame(0.1f);
    }
    /// The trace's events of kind `ev`, each as its JSON line.
    std::vector<std::string> events(std::string_view ev) {
        // The trace is not opened again, so a test calls this once, after its last traced action.
        world_->trace().close();  // flushes; the test reads the whole run so far
        std::vector<std::string> out;
        // Cuts the kind itself off the front: for audio that is the 12 characters of "ev":"audio",
        // which leaves each expected line starting at its comma.
        const std::size_t key = ("\"ev\":\"" + std::string(ev) + "\"").size();
        for (const std::string& line : tracetest::events(dir_ / "trace.jsonl", ev))
            out.push_back(tracetest::event(line).substr(key));
        return out;
    }

    // Members are declared in the order they depend on each other: dir_ is read from scratch_, and
    // both outlive world_, whose trace file lies in that folder.
    testsupport::ScratchDir scratch_{"starlance-audio"};
    const fs::path dir_ = scratch_.path();
    std::unique_ptr<World> world_;
    std::vector<std::string> logs_;
};

TEST_F(AudioTest, OneShotsOverlapPlayReplacesTheCurrentClipStopSilencesAll) {
    AudioSource& s = source("Sfx");
    AudioSystem& audio = ensureAudio(*world_);
    // Without a device nothing is audible, yet channels are counted and sounds traced all the
    // same, which is what the headless tests rely on.
    ASSERT_FALSE(audio.audible());

    s.playOneShot(clip("boom"));
    s.playOneShot(clip("boom"));
    EXPECT_EQ(audio.busyChannels(), 2) << "a one-shot never cuts off the one before";
    s.clip = clip("short");
    s.loop = true;
    s.play();
    s.play();
    EXPECT_EQ(audio.busyChannels(), 3) << "play replaces the current clip and keeps the one-shots";
    s.clip = clip("boom");
    s.loop = false;
    s.play();
    EXPECT_EQ(audio.busyChannels(), 3);
    EXPECT_TRUE(s.isPlaying());

    AudioSource& other = source("Other");
    other.playOneShot(clip("short"));
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(other.isPlaying()) << "stop silences only its own source";
    s.stop();  // silent already: not worth a trace line

    EXPECT_EQ(events("audio"), (std::vector<std::string>{
                                   R"(,"source":"Sfx","clip":"boom","mode":"oneshot"})",
                                   R"(,"source":"Sfx","clip":"boom","mode":"oneshot"})",
                                   R"(,"source":"Sfx","clip":"short","mode":"play"})",
                                   R"(,"source":"Sfx","clip":"short","mode":"play"})",
                                   R"(,"source":"Sfx","clip":"boom","mode":"play"})",
                                   R"(,"source":"Other","clip":"short","mode":"oneshot"})",
                                   R"(,"source":"Sfx","clip":"boom","mode":"stop"})",
                               }));
}

TEST_F(AudioTest, SoundsEndAfterTheirLengthUnlessLooping) {
    AudioSource& once = source("Once");
    AudioSource& looping = source("Loop");
    once.playOneShot(clip("short"));
    looping.clip = clip("short");
    looping.loop = true;
    looping.play();
    run(0.4);
    EXPECT_TRUE(once.isPlaying());
    // The frames now add up to 0.6 s, past the 0.5 s of the clip; the looping source has the same
    // clip and goes on.
    run(0.2);
    EXPECT_FALSE(once.isPlaying()) << "a 0.5 s clip is over after 0.6 s";
    EXPECT_TRUE(looping.isPlaying());
    world_->setTimeScale(0);
    once.playOneShot(clip("short"));
    run(0.6);
    EXPECT_FALSE(once.isPlaying()) << "sound runs on real time, paused game or not";
}

TEST_F(AudioTest, OneMusicStreamAtATime) {
    const AudioClip* track = clip("track");
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->isMusic);
    EXPECT_NEAR(track->length, 3.0, 1e-6);
    EXPECT_FALSE(clip("boom")->isMusic);
    const AudioClip* zap = clip("zap");
    ASSERT_NE(zap, nullptr);
    EXPECT_FALSE(zap->isMusic) << "an encoded effect is still an effect";
    EXPECT_NEAR(zap->length, 0.25, 1e-6);

    AudioSource& title = source("TitleBgm");
    AudioSource& game = source("GameBgm");
    AudioSource& sfx = source("Sfx");
    title.clip = track;
    title.play();
    sfx.playOneShot(clip("boom"));
    game.clip = track;
    game.play();
    EXPECT_FALSE(title.isPlaying()) << "the newer music source takes the stream";
    EXPECT_TRUE(game.isPlaying());
    EXPECT_TRUE(sfx.isPlaying()) << "music does not touch the effect channels";
    // The title source lost the stream above, so its stop must leave the new owner playing.
    title.stop();
    EXPECT_TRUE(game.isPlaying());
    run(3.1);
    EXPECT_FALSE(game.isPlaying());
}

TEST_F(AudioTest, BadClipsAreLoggedOnceAndPlayNothing) {
    struct Case {
        const char* name;
        const char* log;
    };
    // Each log text is matched as a beginning only, so more detail may follow it. The fifth name
    // would lead to a file that exists, sounds/boom.wav, and is still turned away for being a
    // path.
    const Case cases[] = {
        {"missing", "audio clip \"missing\" not found"},
        {"broken", "audio clip \"broken\" is unreadable"},
        {"noise", "audio clip \"noise\" is unreadable"},
        {"hiss", "audio clip \"hiss\" is unreadable"},
        {"../sounds/boom", "audio clip \"../sounds/boom\": not a clip name"},
        {"", "audio clip \"\": not a clip name"},
    };
    AudioSource& s = source("Sfx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that the count below belongs to one clip; the second request must
        // still give null, without a second line.
        logs_.clear();
        EXPECT_EQ(clip(c.name), nullptr);
        EXPECT_EQ(clip(c.name), nullptr);
        ASSERT_EQ(logs_.size(), 1u) << "one line per clip, however often it is asked for";
        EXPECT_EQ(logs_[0].rfind(c.log, 0), 0u) << logs_[0];
        s.playOneShot(clip(c.name));
        s.clip = clip(c.name);
        s.play();
        EXPECT_FALSE(s.isPlaying());
    }
    EXPECT_TRUE(events("audio").empty());
}

TEST_F(AudioTest, DeactivatingOrDestroyingTheObjectSilencesItsSource) {
    AudioSource& s = source("Laser");
    s.clip = clip("boom");
    s.loop = true;
    s.play();
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());

    AudioSource& gone = source("Gone");
    gone.playOneShot(clip("boom"));
    world_->destroy(gone.gameObject());
    // The clip lasts a second and only 0.01 s passes, so a count of 0 comes from the destruction.
    // It is read from the audio system because `gone` belongs to a destroyed object.
    world_->frame(0.01f);
    EXPECT_EQ(ensureAudio(*world_).busyChannels(), 0);
}

TEST_F(AudioTest, ExtraOneShotsAreDroppedWhenEveryChannelSounds) {
    AudioSource& s = source("Sfx");
    // Five more than fit are asked for. The dropped ones share one log line, whose text names the
    // channel count and so goes with kChannels.
    for (int i = 0; i < AudioSystem::kChannels + 5; ++i) s.playOneShot(clip("boom"));
    EXPECT_EQ(ensureAudio(*world_).busyChannels(), AudioSystem::kChannels);
    EXPECT_EQ(std::count(logs_.begin(), logs_.end(), "audio: all 32 channels busy; a sound is dropped"), 1);
    run(1.1);
    s.playOneShot(clip("boom"));
    EXPECT_EQ(ensureAudio(*world_).busyChannels(), 1) << "finished channels are free again";
}

TEST_F(AudioTest, VibrationIsAlwaysTraced) {
    Vibration::initialize(*world_);
    Vibration::vibrate(*world_, 100);
    Vibration::vibrate(*world_, -5);
    EXPECT_EQ(logs_, std::vector<std::string>{"vibrate: -5 ms is not a duration; ignored"});
    EXPECT_EQ(events("vibrate"), std::vector<std::string>{R"(,"ms":100})"});
}

// SDL's dummy audio driver: a real mixer without a loudspeaker.
TEST_F(AudioTest, AMixerDevicePlaysAndStopsTheSameWay) {
    World windowed(windowedOptions());
    AudioSystem& audio = ensureAudio(windowed);
    AudioSource& s = windowed.createObject("Sfx").addComponent<AudioSource>();
    // The first frame is shown before the device is looked for: a loop started then sounds
    // once it opens, a one-shot of that frame does not.
    s.clip = AudioClips::get(windowed, "short");
    s.loop = true;
    s.play();
    s.playOneShot(AudioClips::get(windowed, "boom"));
    EXPECT_FALSE(audio.audible());
    windowed.frame(0.01f);
    // Two frames: the device is looked for after the first has been shown, so it can only be
    // expected from the second on.
    windowed.frame(0.01f);
    if (!audio.audible()) GTEST_SKIP() << "no audio driver here";
    // The one channel is the loop. The one-shot started before the device opened is not brought
    // back, though 0.02 s is far less than its length.
    EXPECT_EQ(audio.busyChannels(), 1);
    EXPECT_TRUE(s.isPlaying());
    s.playOneShot(AudioClips::get(windowed, "boom"));
    EXPECT_EQ(audio.busyChannels(), 2);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.busyChannels(), 0);
}

// A sound device that will not open (SDL's disk driver told to write into a missing folder):
// one line says so, and the game plays on silently, its sounds timed as without a device.
TEST_F(AudioTest, ADeviceThatWillNotOpenLeavesTheGameSilentWithOneLine) {
    // Called first because it sets the dummy driver itself; the next line then replaces it.
    World::Options o = windowedOptions();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);  // over the suite's own driver
    setenv("SDL_DISKAUDIOFILE", (dir_ / "missing" / "out.raw").c_str(), 1);
    World windowed(o);
    std::vector<std::string> lines;
    windowed.log().setListener([&](std::string_view m) { lines.emplace_back(m); });
    AudioSystem& audio = ensureAudio(windowed);
    AudioSource& s = windowed.createObject("Sfx").addComponent<AudioSource>();
    windowed.frame(0.01f);
    windowed.frame(0.01f);
    // Both settings are process-wide, so they are undone before the first check that could leave
    // the test early.
    unsetenv("SDL_DISKAUDIOFILE");
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    EXPECT_FALSE(audio.audible());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("audio: no sound device (")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("); playing silently")) << lines[0];
    s.playOneShot(AudioClips::get(windowed, "short"));
    EXPECT_TRUE(s.isPlaying());
    for (int i = 0; i < 6; ++i) windowed.frame(0.1f);
    EXPECT_FALSE(s.isPlaying()) << "the 0.5 s clip has ended on the game's clock";
}

TEST_F(AudioTest, TheGamesClockNotTheDeviceSaysWhatStillSounds) {
    // A device mixes ahead and behind the game's frames; what a stop traces must not follow it,
    // or a window's (or a browser's) run would not replay to the same trace headless.
    World windowed(windowedOptions());
    AudioSystem& audio = ensureAudio(windowed);
    windowed.frame(0.01f);
    windowed.frame(0.01f);
    if (!audio.audible()) GTEST_SKIP() << "no audio driver here";
    AudioSource& s = windowed.createObject("Sfx").addComponent<AudioSource>();
    s.playOneShot(AudioClips::get(windowed, "short"));
    // 0.6 s on the game's clock in a few milliseconds of real time: the device still plays the
    // 0.5 s clip, the game has heard it end.
    for (int i = 0; i < 6; ++i) windowed.frame(0.1f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.busyChannels(), 0);
    // Started while the device may still be sending out the first clip; the game's count begins
    // anew and must not be ended by the old one.
    s.playOneShot(AudioClips::get(windowed, "short"));
    windowed.frame(0.1f);
    EXPECT_TRUE(s.isPlaying()) << "the clip just started sounds for its length";
}

}  // namespace
