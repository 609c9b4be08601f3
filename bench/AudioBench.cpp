// What sound and the advertising service cost a frame when nothing is heard (headless).

#include <benchmark/benchmark.h>

#include "engine/World.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

using namespace engine;

// A busy battle: every frame a few effects start on one source, the oldest ones end.
static void BM_FourOneShotsAFrame(benchmark::State& state) {
    World w(World::Options{1, "", "", true});
    AudioSource& sfx = w.createObject("SoundManager").addComponent<AudioSource>();
    const AudioClip* boom = AudioClips::get(w, "explosion");
    const AudioClip* shoot = AudioClips::get(w, "shoot");
    if (!boom || !shoot) {
        state.SkipWithError("the build's sounds are missing");
        return;
    }
    for (auto _ : state) {
        sfx.playOneShot(boom);
        sfx.playOneShot(shoot);
        sfx.playOneShot(shoot);
        sfx.playOneShot(shoot);
        w.frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FourOneShotsAFrame);

// The usual frame of a scene with advertisements: one loaded, nothing due.
static void BM_FrameWithAnIdleAdService(benchmark::State& state) {
    World w(World::Options{1, "", "", true});
    auto& ads = w.addModule<SimulatedAds>(w);
    auto ad = ads.createRewardedAd("unit");
    ad->load(AdRequest{});
    for (int i = 0; i < 120; ++i) w.frame(1.0f / 60.0f);
    for (auto _ : state) w.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithAnIdleAdService);
