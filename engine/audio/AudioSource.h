#pragma once
/// An object's voice: plays clips once over each other, or one current clip.

#include "engine/Behaviour.h"

namespace engine {

struct AudioClip;
class AudioSystem;

/// Plays clips for its object. One-shots overlap each other and the current clip; `play`
/// replaces only the current clip. Music clips play on the single music stream: starting
/// music on one source silences the music of any other. Deactivating or destroying the
/// object silences the source.
/// Trace: `audio` {source, clip, mode: oneshot|play|stop}; a stop only when it silenced
/// something (callers may stop every frame), and nothing for a null clip.
class AudioSource : public Behaviour {
public:
    /// The current clip, started by `play`.
    const AudioClip* clip = nullptr;
    /// Whether `play` repeats the current clip until stopped.
    bool loop = false;
    /// 0..1, applied when a clip starts.
    float volume = 1.0f;

    /// Plays `c` once, over whatever already sounds on this source. nullptr does nothing.
    void playOneShot(const AudioClip* c);
    /// Starts `clip` from its beginning as the current clip, stopping the previous current
    /// clip (not the one-shots). Does nothing without a clip.
    void play();
    /// Silences everything this source plays: its one-shots and its current clip.
    void stop();
    /// Whether any sound of this source is still playing.
    bool isPlaying() const;

    void onDisable() override;
    void onDestroy() override;

private:
    AudioSystem& system() const;
    mutable AudioSystem* system_ = nullptr;
};

}  // namespace engine
