#pragma once
/// Plays the named sound effects on one audio source, under the sound setting.

#include <cstdint>
#include <string_view>

#include "engine/Behaviour.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

class SoundManager : public engine::Behaviour {
public:
    const engine::AudioClip* Explosion = nullptr;
    const engine::AudioClip* Shoot = nullptr;
    const engine::AudioClip* GetItem = nullptr;
    const engine::AudioClip* StartSound = nullptr;
    const engine::AudioClip* GoodItem = nullptr;
    const engine::AudioClip* Warning = nullptr;
    const engine::AudioClip* Hit = nullptr;  ///< "hit": a bullet strikes the ship
    const engine::AudioClip* LowHull = nullptr;  ///< "lowhull": the hull has fallen to a quarter
    /// The live instance (the first one whose scene is still loaded).
    static SoundManager* instance;
    engine::AudioSource* myAudio = nullptr;
    bool flagRetrySound = false;
    std::int32_t ctrRetryCound = 0;
    float time = 0.0f;

    /// Seconds between the warning and its repeat.
    static constexpr float kWarningRepeat = 1.5f;

    void onCreate() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// "explosion", "shoot", "getitem", "gooditem", "warning" (repeated once 1.5 s later) or
    /// "warning2"; any other name plays nothing. Nothing plays while sound is off.
    void PlaySound(std::string_view audioName);
    /// `PlaySound` of the live instance; nothing plays in a scene without one.
    static void Play(std::string_view audioName);
    /// Silences every effect sounding now.
    void StopSound();

private:
    engine::AudioSource* source();
    void playOnce(const engine::AudioClip* clip);
};
