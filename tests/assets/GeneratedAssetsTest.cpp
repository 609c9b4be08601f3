/*
 * Checks the built sprites, sounds and music against what the game needs from them. The sprite
 * tests load the index into a map from name to size and density, and compare it with a fixed list
 * of names, with the PNG files and with expected world sizes. Two pixel measures, both fed by one
 * RGBA loader, judge whether backgrounds wrap without a visible seam and whether damaged sprites
 * stand out from normal ones. The audio tests run in a fixture that opens the mixer first, since
 * loading depends on it.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kAssets = STARLANCE_BUILD_ASSET_DIR;

struct SpriteInfo {
    int w = 0, h = 0;
    // Pixels per world unit: a sprite 64 pixels wide at a density of 128 is 0.5 units wide.
    float ppu = 0;
};

// Lines that do not hold a name and three numbers are skipped, and a repeated name keeps its last
// entry. A missing file gives an empty map and no error, so the callers have to check for that.
std::map<std::string, SpriteInfo> readIndex() {
    std::map<std::string, SpriteInfo> out;
    std::ifstream in(kAssets + "/sprites/index.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string name;
        SpriteInfo s;
        if (ls >> name >> s.w >> s.h >> s.ppu) out[name] = s;
    }
    return out;
}

// Every sprite the scenes ask for by name.
std::vector<std::string> contractSprites() {
    std::vector<std::string> n = {"player",
                                  "player_hit",
                                  "player_hpbar_back",
                                  "player_hpbar_fill",
                                  "player_bullet",
                                  "beam_blue",
                                  "beam_red",
                                  "shield",
                                  "enemy_beam",
                                  "boss_beam_yellow",
                                  "boss_beam_purple",
                                  "hpbar_back",
                                  "hpbar_fill",
                                  "station",
                                  "station_hit",
                                  "station_core",
                                  "station_core_hit",
                                  "station_beam_a",
                                  "station_beam_b",
                                  "coin",
                                  "item_boom",
                                  "item_power",
                                  "item_bluelaser",
                                  "item_redlaser",
                                  "item_shield",
                                  "enemy_bullet_a",
                                  "enemy_bullet_b",
                                  "boss_bullet_a",
                                  "boss_bullet_b",
                                  "explosion",
                                  "hit_spark",
                                  "bomb_flash",
                                  "bg_space0",
                                  "bg_stars0",
                                  "bg_stars1",
                                  "bg_stars2",
                                  "deco_planet0",
                                  "deco_nebula0",
                                  "deco_galaxy0",
                                  "deco_debris0",
                                  "icon_life",
                                  "icon_hull",
                                  "icon_bomb",
                                  "button_bomb",
                                  "button_pause",
                                  "panel",
                                  "button",
                                  "toggle_on",
                                  "toggle_off",
                                  "ad_banner",
                                  "logo",
                                  "white",
                                  "round_glow"};
    // Each enemy needs a normal and a damaged sprite, so the 18 numbers add 36 names.
    for (int i = 0; i <= 17; ++i) {
        n.push_back("enemy" + std::to_string(i));
        n.push_back("enemy" + std::to_string(i) + "_hit");
    }
    for (int i = 0; i <= 3; ++i) {
        n.push_back("asteroid" + std::to_string(i));
        n.push_back("asteroid" + std::to_string(i) + "_hit");
    }
    return n;
}

TEST(GeneratedAssets, EverySpriteIsIndexedAndLoadsAtItsIndexedSize) {
    auto index = readIndex();
    // With an empty index the loop over its entries would check nothing, so the test stops here.
    ASSERT_FALSE(index.empty()) << "no sprite index in " << kAssets;
    for (const auto& name : contractSprites()) EXPECT_TRUE(index.count(name)) << name;
    // Goes through the index and not the list of required names, so sprites outside that list are
    // checked too.
    for (const auto& [name, info] : index) {
        SCOPED_TRACE(name);
        // The soft sky at a quarter of the sprites' density, the other backgrounds at half.
        const int ppu = name == "bg_space0" ? 32 : name.starts_with("bg_") ? 64 : 128;
        // The name bg_space0 also starts with "bg_", so the expression above has to test for it
        // first. The expected density is then 32 for it, 64 for other backgrounds and 128 for the
        // rest.
        EXPECT_EQ(info.ppu, ppu);
        SDL_Surface* s = IMG_Load((kAssets + "/sprites/" + name + ".png").c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, info.w);
        EXPECT_EQ(s->h, info.h);
        SDL_FreeSurface(s);
    }
}

TEST(GeneratedAssets, SpritesHaveTheWorldSizesTheScenesExpect) {
    auto index = readIndex();
    struct Want {
        const char* name;
        float w, h, tolerance;
    };
    // Sizes are in world units, with a tolerance that leaves the drawings some freedom. The player
    // may be 1.0 to 1.6 units wide, which is 128 to 204 pixels at a density of 128. The
    // backgrounds are nearly exact: bg_space0 must be 32 units wide, or 1024 pixels at 32 per
    // unit.
    const Want wants[] = {
        {"player", 1.3f, 0.7f, 0.3f},
        {"enemy0", 1.0f, 0.8f, 0.35f},
        {"enemy4", 2.2f, 1.6f, 0.5f},
        {"enemy5", 3.5f, 3.0f, 0.8f},
        {"station", 5.0f, 5.0f, 0.8f},
        {"station_core", 1.2f, 1.2f, 0.4f},
        {"coin", 0.45f, 0.45f, 0.1f},
        {"item_power", 0.7f, 0.7f, 0.15f},
        {"explosion", 1.6f, 1.6f, 0.3f},
        {"beam_blue", 16, 0.5f, 0.2f},
        {"boss_beam_yellow", 16, 0.6f, 0.2f},
        {"enemy_beam", 12, 0.35f, 0.2f},
        {"station_beam_a", 10, 0.6f, 0.2f},
        {"hpbar_back", 1.2f, 0.15f, 0.1f},
        {"bg_space0", 32, 10, 0.01f},
        {"bg_stars0", 16, 10, 0.01f},
        {"white", 8 / 128.0f, 8 / 128.0f, 0.001f},
    };
    for (const Want& w : wants) {
        // Has to come before index[...], which would add an empty entry for an unknown name and
        // lead to a division by a density of 0.
        ASSERT_TRUE(index.count(w.name)) << w.name;
        const auto& s = index[w.name];
        EXPECT_NEAR(s.w / s.ppu, w.w, w.tolerance) << w.name;
        EXPECT_NEAR(s.h / s.ppu, w.h, w.tolerance) << w.name;
    }
}

// Returns null when loading or converting fails; otherwise the caller frees the surface. RGBA32
// puts the bytes in the order red, green, blue, alpha on any machine, which lets the helpers below
// index channels directly.
SDL_Surface* loadRgba(const std::string& name) {
    SDL_Surface* loaded = IMG_Load((kAssets + "/sprites/" + name + ".png").c_str());
    if (!loaded) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return s;
}

// Mean per-pixel difference of two columns of an RGBA surface.
double columnDifference(SDL_Surface* s, int a, int b) {
    const auto* px = static_cast<const Uint8*>(s->pixels);
    double sum = 0;
    for (int y = 0; y < s->h; ++y)
        for (int c = 0; c < 4; ++c) sum += std::abs(px[y * s->pitch + 4 * a + c] - px[y * s->pitch + 4 * b + c]);
    // The sum over four channels is divided by the height alone, so the result runs from 0 to
    // 1020. Columns that differ by 10 in every channel give 40.
    return sum / s->h;
}

TEST(GeneratedAssets, BackgroundLayersJoinThemselvesSeamlessly) {
    for (const char* name : {"bg_space0", "bg_stars0", "bg_stars1", "bg_stars2"}) {
        SCOPED_TRACE(name);
        SDL_Surface* s = loadRgba(name);
        ASSERT_NE(s, nullptr) << IMG_GetError();
        // The right edge runs into the left edge no more abruptly than neighbouring columns do.
        const double seam = columnDifference(s, s->w - 1, 0);
        // Takes the larger of the steps between neighbouring columns at the left and right edges
        // as the measure of what is normal for this picture.
        const double inside = std::max(columnDifference(s, 0, 1), columnDifference(s, s->w - 2, s->w - 1));
        // The added 1 leaves room for rounding in a flat picture, where the inner difference is 0.
        // With an inner difference of 3 the seam may reach 7.
        EXPECT_LE(seam, 2.0 * inside + 1.0);
        SDL_FreeSurface(s);
    }
}

// Mean colour difference of two sprites of one size over the pixels the first covers, 0..255.
double colourDifference(const std::string& a, const std::string& b) {
    SDL_Surface* sa = loadRgba(a);
    SDL_Surface* sb = loadRgba(b);
    double sum = 0, weight = 0;
    // Sprites that fail to load or differ in size leave the weight at 0, and the function then
    // returns -1. Its caller asks for more than 25, so this counts as a failure.
    if (sa && sb && sa->w == sb->w && sa->h == sb->h) {
        for (int y = 0; y < sa->h; ++y)
            for (int x = 0; x < sa->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(sa->pixels) + y * sa->pitch + 4 * x;
                const Uint8* q = static_cast<const Uint8*>(sb->pixels) + y * sb->pitch + 4 * x;
                // The mean of the three colour differences is weighted by the first sprite's
                // alpha, so its transparent pixels do not count. Channel differences of 30, 60 and
                // 90 on an opaque pixel add 60 times 255, and dividing by the total weight brings
                // that back to 60.
                sum += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2])) / 3.0 * p[3];
                weight += p[3];
            }
    }
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    return weight > 0 ? sum / weight : -1;
}

TEST(GeneratedAssets, EveryDamagedLookIsAFlashOfItsNormalLook) {
    auto index = readIndex();
    int pairs = 0;
    for (const auto& [name, info] : index) {
        // The length test comes first because size() - 4 would wrap around for shorter names. It
        // also demands at least one character before "_hit".
        if (name.size() < 5 || name.compare(name.size() - 4, 4, "_hit") != 0) continue;
        const std::string normal = name.substr(0, name.size() - 4);
        // Stops before index[normal] could add an empty entry to the map that this loop is walking
        // through.
        ASSERT_TRUE(index.count(normal)) << name;
        EXPECT_EQ(index[normal].w, info.w) << name;
        EXPECT_EQ(index[normal].h, info.h) << name;
        EXPECT_GT(colourDifference(normal, name), 25.0) << name;  // the flash is plain to see
        ++pairs;
    }
    // The exact total of 25 catches a damaged sprite that disappeared from the index. Adding a new
    // "_hit" sprite means raising this number.
    EXPECT_EQ(pairs, 1 + 18 + 2 + 4);  // the ship, the enemies, station and core, the rocks
}

class AudioAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before SDL_Init, which picks the audio driver.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real device in tests
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        // The device must be open before the tests load sounds, because the mixer converts each
        // one to the format opened here.
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

TEST_F(AudioAssets, EverySoundNameLoads) {
    for (const char* n :
         {"explosion", "shoot", "getitem", "gooditem", "warning", "start", "beam", "click", "hit", "lowhull"}) {
        Mix_Chunk* c = Mix_LoadWAV((kAssets + "/sounds/" + n + ".wav").c_str());
        ASSERT_NE(c, nullptr) << n << ": " << Mix_GetError();
        // alen counts bytes after conversion to 16-bit stereo at 44100 Hz, 4 bytes per sample
        // frame. 1000 bytes are thus about 6 milliseconds, which rules out an empty file and
        // little more.
        EXPECT_GT(c->alen, 1000u) << n;
        Mix_FreeChunk(c);
    }
}

TEST_F(AudioAssets, EveryMusicTrackLoadsAndLastsAMinuteOrMore) {
    for (int i = 0; i < 3; ++i) {
        std::string path = kAssets + "/music/bgm" + std::to_string(i) + ".ogg";
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        ASSERT_NE(m, nullptr) << path << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(m), MUS_OGG);
        double d = Mix_MusicDuration(m);
        // A duration that cannot be determined comes back negative and fails this lower bound.
        // Tracks also have an upper limit of 90 seconds.
        EXPECT_GE(d, 60.0) << path;
        EXPECT_LE(d, 90.0) << path;
        Mix_FreeMusic(m);
    }
}

}  // namespace
