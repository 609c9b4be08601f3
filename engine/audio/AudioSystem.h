#pragma once
/// The world's audio: an SDL_mixer device in a window, a silent tracker without one.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Module.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource;
class World;

/// Mixes the sources' clips. Effects take one of `kChannels` mixer channels each; music
/// clips play on the single music stream. Without a device (headless runs, tests, or a
/// machine where the device will not open) nothing is heard, but every start, stop and
/// `isPlaying` behaves the same, timed by the clips' lengths on the world's unscaled clock.
/// @warning Add it through `ensureAudio`; a second instance would fight over the device.
class AudioSystem final : public Module {
public:
    static constexpr int kChannels = 32;

    /// A world that is not headless opens the device when its second frame begins, so that
    /// probing for one never holds back the first picture; it falls back to silence (one log
    /// line) when it cannot. What was started before plays on: looping clips and the music
    /// start then.
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Whether sound reaches a device (not before the device is open).
    bool audible() const { return device_; }

    void beginFrame(World& world) override;

    /// See `AudioClips::get`.
    const AudioClip* clip(std::string_view name);

    /// The source operations (see `AudioSource`).
    void playOneShot(AudioSource& source, const AudioClip& clip, float volume);
    void play(AudioSource& source, const AudioClip& clip, bool loop, float volume);
    /// Silences `source`; returns whether anything was sounding.
    bool stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;

    /// How many effect channels are sounding (tests and the demo's overlay).
    int busyChannels() const;

private:
    /// What one mixer channel (or the music stream) plays, and for whom.
    struct Voice {
        const AudioSource* owner = nullptr;
        const AudioClip* clip = nullptr;
        double end = 0.0;  ///< unscaled time at which it falls silent (no device)
        bool loop = false;
        bool current = false;  ///< the owner's current clip, not a one-shot
    };

    /// Whether `v` still sounds by the game's own clock (see the definition).
    bool sounding(const Voice& v) const;
    int freeChannel() const;
    void start(Voice& v, int channel, AudioSource& source, const AudioClip& clip, bool loop, bool current,
               float volume);
    void startOnFreeChannel(AudioSource& source, const AudioClip& clip, bool loop, bool current, float volume);
    void halt(Voice& v, int channel);
    bool load(AudioClip& clip, const std::string& path);
    /// Opens the device and gives it the effects loaded so far and what should be sounding.
    void openDevice();
    /// The track's stream, opened when it first plays.
    Mix_Music* stream(const AudioClip& clip);
    double now() const;

    World& world_;
    bool wantDevice_ = false;  ///< not headless: open the device at the second frame
    bool device_ = false;
    bool warnedBusy_ = false;
    std::array<Voice, kChannels> channels_{};
    Voice music_{};
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;  // nullptr: missing
};

/// The world's audio system, added on first use.
AudioSystem& ensureAudio(World& world);

}  // namespace engine
