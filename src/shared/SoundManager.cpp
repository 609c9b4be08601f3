/*
 * Maps effect names to clips and plays them as one-shots on the audio source of its own object.
 * The static entry forwards to the live instance, and a request by name is dropped unless the
 * shared settings exist and have sound on. One name also arms a timer, which the frame update runs
 * down to play its clip again.
 */
#include "src/shared/SoundManager.h"

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "src/shared/GlobalData.h"

SoundManager* SoundManager::instance = nullptr;

void SoundManager::onCreate() {
    // A later copy never replaces the first while that one lives.
    if (!instance) instance = this;
}

void SoundManager::start() { myAudio = gameObject().getComponent<engine::AudioSource>(); }

void SoundManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

engine::AudioSource* SoundManager::source() {
    // A sound asked for before this behaviour's first frame still finds its source.
    if (!myAudio) myAudio = gameObject().getComponent<engine::AudioSource>();
    return myAudio;
}

void SoundManager::playOnce(const engine::AudioClip* clip) {
    if (engine::AudioSource* s = source()) s->playOneShot(clip);
}

void SoundManager::Play(std::string_view audioName) {
    if (instance) instance->PlaySound(audioName);
}

void SoundManager::PlaySound(std::string_view audioName) {
    if (!GlobalData::instance || !GlobalData::instance->flagSoundOn) return;
    if (audioName == "explosion") {
        playOnce(Explosion);
    } else if (audioName == "shoot") {
        playOnce(Shoot);
    } else if (audioName == "getitem") {
        playOnce(GetItem);
    } else if (audioName == "gooditem") {
        playOnce(GoodItem);
    } else if (audioName == "warning") {
        playOnce(Warning);
        // Arms update for one repeat; asking again before it sounds restarts the 1.5 s wait.
        flagRetrySound = true;
        ctrRetryCound = 1;
        time = 0;
    } else if (audioName == "warning2") {
        playOnce(Warning);
    } else if (audioName == "hit") {
        playOnce(Hit);
    } else if (audioName == "lowhull") {
        playOnce(LowHull);
    }
}

void SoundManager::update() {
    if (!flagRetrySound) return;
    time += world().time().deltaTime();
    if (time >= kWarningRepeat) {
        time = 0;
        playOnce(Warning);
        // The count goes from 1 to 0 here, which disarms the timer after a single repeat.
        --ctrRetryCound;
        if (ctrRetryCound <= 0) flagRetrySound = false;
    }
}

void SoundManager::StopSound() {
    if (engine::AudioSource* s = source()) s->stop();
}
