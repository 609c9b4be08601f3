#pragma once
/// Plays one background music track at a time, under the music setting.

#include <vector>

#include "engine/Behaviour.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

class BgmManager : public engine::Behaviour {
public:
    /// The live instance (the first one whose scene is still loaded).
    static BgmManager* instance;
    std::vector<const engine::AudioClip*> bgms;
    engine::AudioSource* bgmSource = nullptr;

    void onCreate() override;
    void start() override;
    void onDestroy() override;

    /// Starts track `id` from its beginning; does nothing while music is off. An index with no
    /// track is logged and ignored.
    void PlayBGM(int id);
    void StopBGM();

private:
    engine::AudioSource* source();
};
