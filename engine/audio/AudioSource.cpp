/*
 * Forwards a game object's play and stop requests to the world's audio system and traces the ones
 * that matter. The system keeps the voices; the source keeps only its settings and a cached
 * pointer.
 */
#include "engine/audio/AudioSource.h"

#include "engine/World.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSystem& AudioSource::system() const {
    // Looked up on first use, so a source that never plays does not create the audio system
    // through its disable or destroy callbacks.
    if (!system_) system_ = &ensureAudio(world());
    return *system_;
}

void AudioSource::playOneShot(const AudioClip* c) {
    if (!c) return;
    system().playOneShot(*this, *c, volume);
    world().trace().event("audio", {{"source", gameObject().name()}, {"clip", c->name}, {"mode", "oneshot"}});
}

void AudioSource::play() {
    if (!clip) return;
    system().play(*this, *clip, loop, volume);
    world().trace().event("audio", {{"source", gameObject().name()}, {"clip", clip->name}, {"mode", "play"}});
}

void AudioSource::stop() {
    // Only a stop that silences something is worth a trace line: callers stop every frame.
    if (!system().stop(*this)) return;
    world().trace().event("audio",
                          {{"source", gameObject().name()}, {"clip", clip ? clip->name : ""}, {"mode", "stop"}});
}

bool AudioSource::isPlaying() const { return system().isPlaying(*this); }

void AudioSource::onDisable() {
    if (system_) stop();  // never played: nothing to silence
}

void AudioSource::onDestroy() {
    // Goes straight to the system, so destruction writes no trace line.
    if (system_) system_->stop(*this);
}

}  // namespace engine
