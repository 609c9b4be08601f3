#pragma once
/// SDL_mixer's functions, reached through a table that is filled when the sound device opens
/// (after the first frame) instead of with the game: the library and its codecs' libraries
/// (fourteen: fluidsynth, jack, readline...) would otherwise load before anything is shown.

#include <SDL_mixer.h>

namespace engine {

/// The SDL_mixer calls the audio system makes.
struct Mixer {
    decltype(&Mix_Init) init;
    decltype(&Mix_Quit) quit;
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadWAV) loadWav;
    decltype(&Mix_LoadMUS) loadMus;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_FreeMusic) freeMusic;
    decltype(&Mix_PlayChannel) playChannel;
    decltype(&Mix_PlayMusic) playMusic;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_HaltMusic) haltMusic;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_VolumeMusic) volumeMusic;
};

/// SDL_mixer, loaded on the first call (on the game's thread); nullptr, with SDL's error
/// saying why, when the library or one of its functions cannot be found. The browser build
/// has it linked in.
const Mixer* mixer();

}  // namespace engine
