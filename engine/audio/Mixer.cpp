/*
 * Fills one table of SDL_mixer entry points on first use and hands out a pointer to it. The
 * browser build takes the addresses of linked functions; other builds open the shared library and
 * look up each symbol by name.
 */
#include "engine/audio/Mixer.h"

#include <SDL.h>

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
Mixer linked() {
    // Positional, so the order must match the members of `Mixer`: swapping two of the same type,
    // such as `Mix_Init` and `Mix_HaltChannel`, would still compile.
    return {&Mix_Init,      &Mix_Quit,        &Mix_OpenAudio, &Mix_CloseAudio, &Mix_AllocateChannels,
            &Mix_LoadWAV,   &Mix_LoadMUS,     &Mix_FreeChunk, &Mix_FreeMusic,  &Mix_PlayChannel,
            &Mix_PlayMusic, &Mix_HaltChannel, &Mix_HaltMusic, &Mix_Volume,     &Mix_VolumeMusic};
}
#else
template <typename F>
bool find(void* library, const char* name, F& to) {
    // `F` comes from the member passed in; nothing checks that `name` has that signature.
    to = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return to != nullptr;
}

/// The library's functions, or false with SDL's error set. The library stays loaded.
bool load(Mixer& m) {
    void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!library) return false;
    // Stops at the first missing symbol, leaving later members null.
    return find(library, "Mix_Init", m.init) && find(library, "Mix_Quit", m.quit) &&
           find(library, "Mix_OpenAudio", m.openAudio) && find(library, "Mix_CloseAudio", m.closeAudio) &&
           find(library, "Mix_AllocateChannels", m.allocateChannels) && find(library, "Mix_LoadWAV", m.loadWav) &&
           find(library, "Mix_LoadMUS", m.loadMus) && find(library, "Mix_FreeChunk", m.freeChunk) &&
           find(library, "Mix_FreeMusic", m.freeMusic) && find(library, "Mix_PlayChannel", m.playChannel) &&
           find(library, "Mix_PlayMusic", m.playMusic) && find(library, "Mix_HaltChannel", m.haltChannel) &&
           find(library, "Mix_HaltMusic", m.haltMusic) && find(library, "Mix_Volume", m.volume) &&
           find(library, "Mix_VolumeMusic", m.volumeMusic);
}
#endif

}  // namespace

const Mixer* mixer() {
#ifdef __EMSCRIPTEN__
    static const Mixer table = linked();
    return &table;
#else
    static Mixer table{};
    // Runs once, so a failure is remembered and later calls return nullptr without retrying.
    static const bool loaded = load(table);
    return loaded ? &table : nullptr;
#endif
}

}  // namespace engine
