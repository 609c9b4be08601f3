#pragma once
/// Sprites: the game's images, loaded by name from assets/sprites/, with their size in world
/// units. Headless runs know every sprite's size without decoding a pixel.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class World;

/// One image. Owned by the world's `Sprites` cache; the pointer stays valid for the world's life.
struct Sprite {
    std::string name;
    int widthPx = 0;
    int heightPx = 0;
    float pixelsPerUnit = 128.0f;
    /// True for the magenta square that stands in for a missing or broken image.
    bool placeholder = false;
    /// True when every pixel is fully opaque: drawn at full alpha it needs no blending and
    /// hides what lies under it. Known once the pixels are decoded (the first draw).
    bool opaque = false;
    /// A rectangle of the image in pixels (x to the right, y down).
    struct Part {
        int x0, y0, x1, y1;
    };
    /// The box around every visible pixel with a two-pixel see-through rim (what a smooth
    /// draw of the edge reads), within the image; the whole image when nothing is clear or
    /// nothing shows. Drawn alone on a GPU renderer, it spares the fill of empty borders.
    /// Known once the pixels are decoded.
    Part visible{0, 0, 0, 0};
    /// For a large image that is mostly see-through (a star field): the parts that hold any
    /// visible pixel, and `cut` set; drawing only them spares the fill of empty space. Known
    /// once the pixels are decoded.
    std::vector<Part> parts;
    bool cut = false;
    /// The same image as boxes around its separate specks of light, each with a see-through
    /// rim and none touching another: drawn one by one they show no seam even where each
    /// rectangle is rounded on its own. Empty when they would not spare much.
    std::vector<Part> islands;
    /// The islands cover less than the parts do.
    bool islandsSmaller = false;
    /// Where each island lies in the texture (texture pixels, in the order of `islands`) when
    /// the texture holds the islands alone, packed side by side: a star field's texture then
    /// takes a few hundredths of the whole image's memory. Empty when the texture is the
    /// whole image.
    std::vector<Part> islandsInTexture;

    /// Width and height in world units (pixels / pixels per unit).
    Vec2 worldSize() const {
        return {static_cast<float>(widthPx) / pixelsPerUnit, static_cast<float>(heightPx) / pixelsPerUnit};
    }

private:
    friend class Sprites;
    std::string path;  ///< the PNG; "" for a placeholder
    SDL_Texture* texture = nullptr;  ///< made on first draw, for the current renderer
    float textureScale = 1.0f;  ///< the texture's pixels per image pixel (1 or less)
    int ahead = -1;  ///< its place in the batch decoding it ahead of its first draw; -1 for none
};

/// Finds, on freshly decoded pixels, what drawing `sprite` needs to know: whether it is
/// opaque, its visible box, and its parts and islands.
void lookOver(Sprite& sprite, SDL_Surface* surface);

class SpriteBatch;
struct DecodedSprite;

/// `surface` averaged down to w x h RGBA32 pixels: each new pixel is the mean of the image
/// pixels under it (parts of pixels weighed by how much of them it covers), colour weighed by
/// alpha so see-through pixels do not darken edges. Nullptr when the pixels cannot be read.
SDL_Surface* areaAverage(SDL_Surface* surface, int w, int h);

/// The `islands` of a 32-bit `surface` copied side by side into one small image of the same
/// format, each inside the ring of pixels around it (what a smooth draw of its edge reads too;
/// at the image's edge its own edge pixels, as a texture clamped to its edge gives). `places`
/// gets where each island's own pixels landed. Nullptr when that would not spare at least half
/// of the pixels, or they cannot be read.
SDL_Surface* packIslands(SDL_Surface* surface, const std::vector<Sprite::Part>& islands,
                         std::vector<Sprite::Part>& places);

/// The cache of sprites of one world (the Flyweight every renderer points into).
/// Sizes come from the PNG header, pixels per unit from sprites/index.txt ("name width_px
/// height_px pixels_per_unit" per line; 128 when a sprite is not listed). Pixels are decoded
/// only when a renderer exists and the sprite is drawn.
class Sprites {
public:
    static constexpr float kDefaultPixelsPerUnit = 128.0f;

    explicit Sprites(World& world);
    ~Sprites();
    Sprites(const Sprites&) = delete;
    Sprites& operator=(const Sprites&) = delete;

    /// The sprite `name` of `world` (assets/sprites/<name>.png), loading it on first use.
    /// A missing, malformed or badly named sprite gives one log line and a magenta placeholder;
    /// never nullptr.
    static const Sprite* get(World& world, std::string_view name);
    /// The same, on this cache.
    const Sprite* find(std::string_view name);

    /// The texture of `sprite` for `renderer`, decoding the PNG on first use; a sprite whose
    /// pixels cannot be decoded is logged once and drawn as the placeholder.
    /// @warning Textures belong to the renderer they were made for: call `releaseTextures`
    /// before that renderer is destroyed or replaced.
    /// `need` is how many output pixels one image pixel covers where it is drawn now: on a
    /// GPU renderer the texture holds no more pixels than the largest such need shows (made
    /// again, larger, when a bigger draw comes); a software renderer keeps every pixel.
    /// `islandsOnly`: this draw shows the sprite's islands alone, so on a GPU renderer the
    /// texture may hold just them (`Sprite::islandsInTexture`); a draw of the whole image
    /// passes false, and a texture of islands is then made whole, once.
    SDL_Texture* texture(const Sprite& sprite, SDL_Renderer* renderer, float need = 1.0f, bool islandsOnly = false);
    /// Frees every texture (the renderer is going away).
    void releaseTextures();

    /// Starts decoding these sprites on worker threads, for their first draw to take instead
    /// of decoding them then (the first frame's, while the window's renderer opens). Only
    /// pictures of 128 KiB of pixels or more are; sprites already drawn, placeholders and
    /// repeats are left out; a batch already under way stays the only one. What each
    /// sprite's decode says (libpng on a damaged file) is logged at its first draw, as
    /// without the batch.
    void decodeAhead(const std::vector<const Sprite*>& sprites);
    /// Frees what was decoded ahead and not drawn yet (those decode at their first draw).
    void dropAhead();

    /// True for names of letters, digits, '_' and '-' (no paths).
    static bool validName(std::string_view name);
    /// Whether `assetRoot` holds a sprite index. Without one every sprite would be a
    /// placeholder, so a run refuses to start: false with `error` naming the folder.
    static bool indexPresent(const std::string& assetRoot, std::string& error);

private:
    struct Listed {
        int widthPx;
        int heightPx;
        float pixelsPerUnit;
    };
    void loadIndex();
    /// Makes `s`'s texture of its islands alone from its decoded `surface`, when that spares
    /// enough; leaves it unmade otherwise.
    void packedTexture(Sprite& s, SDL_Renderer* renderer, SDL_Surface* surface);
    Sprite& placeholderFor(std::string_view name, const Listed* listed);
    /// The pixels decoded ahead for `s`, now its own.
    DecodedSprite takeAhead(Sprite& s);

    World& world_;
    bool indexLoaded_ = false;
    std::map<std::string, Listed, std::less<>> index_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    SDL_Texture* placeholderTexture_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  ///< the renderer the textures were made for
    bool sizeToOutput_ = false;  ///< the renderer is a GPU one: textures sized to the output
    std::unique_ptr<SpriteBatch> ahead_;  ///< sprites decoded ahead of their first draw
    std::size_t aheadLeft_ = 0;  ///< how many of them have not been drawn yet
};

}  // namespace engine
