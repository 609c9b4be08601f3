#pragma once
/// Sound effects and music tracks, loaded once by name and shared.

#include <string>
#include <string_view>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class World;

/// One loaded sound: an effect (sounds/<name>.wav or .ogg) or a music track (music/<name>.ogg).
/// Owned by the world's audio system; lives as long as the world.
struct AudioClip {
    std::string name;
    bool isMusic = false;
    /// Length in seconds (0 when unknown).
    double length = 0.0;

    Mix_Chunk* chunk = nullptr;  ///< the effect's samples, when a device is open
    Mix_Music* music = nullptr;  ///< the track's stream, once it has played on a device
    std::string path{};  ///< the file it comes from
};

/// The clip cache (a Service Locator over the world's audio system).
class AudioClips {
public:
    /// The clip named `name`: sounds/<name>.wav, else sounds/<name>.ogg, else music/<name>.ogg.
    /// Names are letters, digits, '_' and '-'.
    /// @warning A missing or unreadable clip is logged once and gives nullptr; playing
    /// nullptr does nothing, so callers need no check.
    static const AudioClip* get(World& world, std::string_view name);
};

}  // namespace engine
