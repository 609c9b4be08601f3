#include "engine/audio/AudioSystem.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
/// A browser mixes on the page's main thread, between frames: a slow phone's long frames must
/// not empty the device's buffer, so it holds about 190 ms (at 44.1 kHz).
constexpr int kDeviceFrames = 8192;
#else
constexpr int kDeviceFrames = 1024;  ///< the device's buffer: about 23 ms at 44.1 kHz
#endif

/// SDL_mixer, once the device is open (it is loaded then).
const Mixer& mix() { return *mixer(); }

// Names become part of a file path, so dots and slashes are refused; a name like "../x" cannot
// leave the sound folders.
bool plainName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

/// Length of a WAV file in seconds, or a negative value when SDL cannot read it.
double wavLength(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) return -1.0;
    // Only the byte count and format are needed, so the samples are released at once.
    SDL_FreeWAV(buf);
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0) return -1.0;
    // For 16-bit stereo a frame is 4 bytes, so 176,400 bytes at 44,100 Hz give 1 second.
    return static_cast<double>(len) / frameBytes / wav.freq;
}

std::uint64_t readLe(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    // Goes from the last byte down, since the lowest byte is stored first: 44 AC 00 00 in
    // hexadecimal becomes AC44, which is 44,100.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

/// Up to `count` bytes of `in` from `offset`.
std::vector<unsigned char> readAt(std::ifstream& in, std::streamoff offset, std::size_t count) {
    std::vector<unsigned char> bytes(count);
    // An earlier read that hit the end of the file leaves the stream failed, and reads after it
    // would fail too.
    in.clear();
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // Cut to what was actually read, so callers detect a short file by the size.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

/// Length of an Ogg Vorbis file in seconds (the last page's sample position over the
/// rate), or a negative value when it is not one. Reads the first page and the file's tail
/// only: an Ogg page is at most 65,307 bytes, so the last one starts within that of the end.
double oggLength(const std::string& path) {
    constexpr std::size_t kPageHeader = 27;
    constexpr std::size_t kMaxPage = 65307;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return -1.0;
    const std::streamoff size = in.tellg();
    // The first page carries the identification header: "\x01vorbis", version, channels, rate.
    const std::vector<unsigned char> head = readAt(in, 0, kPageHeader + 255 + 16);
    if (head.size() < kPageHeader + 1 || std::memcmp(head.data(), "OggS", 4) != 0) return -1.0;
    // Byte 26 counts the entries of the segment table, one byte each, and the packet follows the
    // table. With one segment it starts at 28.
    const std::size_t segments = head[26];
    const std::size_t packet = kPageHeader + segments;
    if (head.size() < packet + 16 || std::memcmp(&head[packet], "\x01vorbis", 7) != 0) return -1.0;
    // The rate follows 7 bytes of signature, 4 of version and 1 of channel count, hence offset 12.
    const auto rate = readLe(&head[packet + 12], 4);
    if (rate == 0) return -1.0;
    const std::streamoff tailAt = std::max<std::streamoff>(0, size - static_cast<std::streamoff>(kMaxPage));
    const std::vector<unsigned char> tail = readAt(in, tailAt, static_cast<std::size_t>(size - tailAt));
    if (tail.size() < kPageHeader) return -1.0;
    // Searches backwards so the last page is found first, starting where a whole header still
    // fits: in a tail of 100 bytes the first index tried is 73.
    for (std::size_t i = tail.size() - kPageHeader + 1; i-- > 0;) {
        if (std::memcmp(&tail[i], "OggS", 4) != 0) continue;
        const auto granule = readLe(&tail[i + 6], 8);
        if (granule == ~std::uint64_t{0}) continue;  // a page on which no packet ends
        // A final position of 441,000 samples at 44,100 Hz gives 10 seconds.
        return static_cast<double>(granule) / static_cast<double>(rate);
    }
    return -1.0;
}

}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world), wantDevice_(!world.headless()) {}

void AudioSystem::beginFrame(World& world) {
    if (wantDevice_ && world.time().frameCount() > 0) openDevice();
}

void AudioSystem::openDevice() {
    wantDevice_ = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        world_.log(fmt::format("audio: no sound device ({}); playing silently", SDL_GetError()));
        return;
    }
    if (!mixer()) {
        world_.log(fmt::format("audio: no sound device ({}); playing silently", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mix().init(MIX_INIT_OGG);
    if (mix().openAudio(44100, MIX_DEFAULT_FORMAT, 2, kDeviceFrames) != 0) {
        world_.log(fmt::format("audio: no sound device ({}); playing silently", Mix_GetError()));
        mix().quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mix().allocateChannels(kChannels);
    device_ = true;
    for (auto& [name, c] : clips_)
        if (c && !c->isMusic && !(c->chunk = mix().loadWav(c->path.c_str())))
            world_.log(fmt::format("audio clip \"{}\" is unreadable ({}); it stays silent", name, Mix_GetError()));
    // Loops and the music started in the silent frames begin now; one-shots are over.
    for (int i = 0; i < kChannels; ++i) {
        Voice& v = channels_[static_cast<std::size_t>(i)];
        if (v.owner && v.loop && v.clip->chunk) mix().playChannel(i, v.clip->chunk, -1);
        else v = Voice{};
    }
    if (Mix_Music* m = music_.owner ? stream(*music_.clip) : nullptr) mix().playMusic(m, music_.loop ? -1 : 0);
}

Mix_Music* AudioSystem::stream(const AudioClip& c) {
    if (!c.music) {
        auto& clip = const_cast<AudioClip&>(c);  // the system owns its clips; the stream is a cache
        if (!(clip.music = mix().loadMus(c.path.c_str())))
            world_.log(fmt::format("audio clip \"{}\" is unreadable ({}); it stays silent", c.name, Mix_GetError()));
    }
    return c.music;
}

AudioSystem::~AudioSystem() {
    if (device_) {
        mix().haltChannel(-1);
        mix().haltMusic();
    }
    for (auto& [name, c] : clips_) {
        if (!c) continue;
        if (c->chunk) mix().freeChunk(c->chunk);
        if (c->music) mix().freeMusic(c->music);
    }
    if (device_) {
        mix().closeAudio();
        mix().quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double AudioSystem::now() const { return world_.time().unscaledTime(); }

const AudioClip* AudioSystem::clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    std::unique_ptr<AudioClip> c;
    if (!plainName(name)) {
        world_.log(fmt::format("audio clip \"{}\": not a clip name", name));
    } else {
        // An effect is a WAV file, or an encoded one where downloads must be small (the browser's).
        std::string effect = world_.resources().path(fmt::format("sounds/{}.wav", name));
        const std::string ogg = world_.resources().path(fmt::format("music/{}.ogg", name));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(effect, ec))
            effect = world_.resources().path(fmt::format("sounds/{}.ogg", name));
        const bool isEffect = std::filesystem::is_regular_file(effect, ec);
        const bool isMusic = !isEffect && std::filesystem::is_regular_file(ogg, ec);
        if (!isMusic && !isEffect) {
            world_.log(fmt::format("audio clip \"{}\" not found", name));
        } else {
            c = std::make_unique<AudioClip>();
            c->name = std::string(name);
            c->isMusic = isMusic;
            c->path = isMusic ? ogg : effect;
            if (!load(*c, c->path)) c.reset();
        }
    }
    const AudioClip* result = c.get();
    clips_.emplace(std::string(name), std::move(c));
    return result;
}

bool AudioSystem::load(AudioClip& c, const std::string& path) {
    auto unreadable = [&](const char* why) {
        world_.log(fmt::format("audio clip \"{}\" is unreadable ({}); it stays silent", c.name, why));
        return false;
    };
    if (!c.isMusic) {
        // SDL reads the header and samples the same way with or without a device.
        const bool encoded = path.ends_with(".ogg");
        const double len = encoded ? oggLength(path) : wavLength(path);
        if (len < 0) return unreadable(encoded ? "not an Ogg Vorbis file" : SDL_GetError());
        c.length = len;
        if (device_ && !(c.chunk = mix().loadWav(path.c_str()))) return unreadable(Mix_GetError());
        return true;
    }
    // The track is opened (and streamed) when it first plays; its length is in its last page.
    const double len = oggLength(path);
    if (len < 0) return unreadable("not an Ogg Vorbis file");
    c.length = len;
    return true;
}

bool AudioSystem::sounding(const Voice& v) const {
    // The clip's length on the unscaled clock decides, never the device: a device mixes ahead by
    // its buffer (a browser's by 0.2 s), so asking it would make what a stop traces, and which
    // channel a sound takes, depend on the machine, and a replay would not play back the same.
    if (!v.owner) return false;
    return v.loop || now() < v.end;
}

int AudioSystem::freeChannel() const {
    for (int i = 0; i < kChannels; ++i)
        if (!sounding(channels_[static_cast<std::size_t>(i)])) return i;
    return -1;
}

void AudioSystem::start(Voice& v, int channel, AudioSource& source, const AudioClip& c, bool loop, bool current,
                        float volume) {
    const int mixVolume = static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    if (device_) {
        if (channel < 0) {
            mix().volumeMusic(mixVolume);
            Mix_Music* m = stream(c);
            if (!m || mix().playMusic(m, loop ? -1 : 0) != 0) return;
        } else {
            mix().volume(channel, mixVolume);
            if (!c.chunk || mix().playChannel(channel, c.chunk, loop ? -1 : 0) < 0) return;
        }
    }
    v = Voice{&source, &c, now() + c.length, loop, current};
}

void AudioSystem::halt(Voice& v, int channel) {
    if (device_ && v.owner) {
        if (channel < 0) mix().haltMusic();
        else mix().haltChannel(channel);
    }
    v = Voice{};
}

void AudioSystem::playOneShot(AudioSource& source, const AudioClip& c, float volume) {
    if (c.isMusic) {  // one stream: a music clip always takes it over
        halt(music_, -1);
        start(music_, -1, source, c, false, false, volume);
        return;
    }
    startOnFreeChannel(source, c, false, false, volume);
}

void AudioSystem::play(AudioSource& source, const AudioClip& c, bool loop, float volume) {
    // The previous current clip goes; the one-shots stay.
    for (int i = 0; i < kChannels; ++i) {
        Voice& v = channels_[static_cast<std::size_t>(i)];
        if (v.owner == &source && v.current) halt(v, i);
    }
    // Needed when the new clip is an effect, which would otherwise leave this source's current
    // music running.
    if (music_.owner == &source && music_.current) halt(music_, -1);
    if (c.isMusic) {
        // The stream may belong to another source, which loses it here.
        halt(music_, -1);
        start(music_, -1, source, c, loop, true, volume);
        return;
    }
    startOnFreeChannel(source, c, loop, true, volume);
}

void AudioSystem::startOnFreeChannel(AudioSource& source, const AudioClip& c, bool loop, bool current, float volume) {
    const int ch = freeChannel();
    if (ch < 0) {
        // Only the first dropped sound is logged; later ones are dropped without a message.
        if (!warnedBusy_) world_.log(fmt::format("audio: all {} channels busy; a sound is dropped", kChannels));
        warnedBusy_ = true;
        return;
    }
    start(channels_[static_cast<std::size_t>(ch)], ch, source, c, loop, current, volume);
}

bool AudioSystem::stop(AudioSource& source) {
    bool any = false;
    for (int i = 0; i < kChannels; ++i) {
        Voice& v = channels_[static_cast<std::size_t>(i)];
        if (v.owner != &source) continue;
        any = any || sounding(v);
        halt(v, i);
    }
    if (music_.owner == &source) {
        any = any || sounding(music_);
        halt(music_, -1);
    }
    return any;
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    for (int i = 0; i < kChannels; ++i) {
        const Voice& v = channels_[static_cast<std::size_t>(i)];
        if (v.owner == &source && sounding(v)) return true;
    }
    return music_.owner == &source && sounding(music_);
}

int AudioSystem::busyChannels() const {
    int n = 0;
    for (int i = 0; i < kChannels; ++i) n += sounding(channels_[static_cast<std::size_t>(i)]) ? 1 : 0;
    return n;
}

AudioSystem& ensureAudio(World& world) {
    // One system per world is shared by the sources and the clip lookup, so clips are cached once.
    if (auto* a = world.module<AudioSystem>()) return *a;
    return world.addModule<AudioSystem>(world);
}

const AudioClip* AudioClips::get(World& world, std::string_view name) { return ensureAudio(world).clip(name); }

}  // namespace engine
