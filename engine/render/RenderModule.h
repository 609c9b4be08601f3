#pragma once
/// The rendering service of a world: renderers and cameras, visibility, and drawing the frame.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Module.h"
#include "engine/render/Rect.h"
#include "engine/render/Sprite.h"

struct SDL_FPoint;
struct SDL_FRect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Camera;
class SpriteRenderer;
class World;

/// Keeps the world's active renderers and cameras. After the frame's updates it checks
/// visibility (and sends "on leaving view"); when the world renders it clears the target with
/// the main camera's background and draws every sprite, back to front.
/// The same code runs with a window, headless (visibility only), and for a headless
/// screenshot (drawing into a software renderer).
/// Modules added after this one draw on top of the sprites (the UI).
class RenderModule : public Module {
public:
    explicit RenderModule(World& world);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    /// The sprite cache of this world (loaded on first use by name).
    Sprites& sprites() { return sprites_; }

    /// The SDL renderer frames are drawn with, or nullptr (headless): owned by the platform.
    /// @warning Call `setTarget(nullptr)` before destroying it: the sprite textures go with it.
    void setTarget(SDL_Renderer* renderer);
    SDL_Renderer* sdl() const { return target_; }
    /// Changes with every `setTarget`: what was made for an older target must not be used
    /// (or freed) again, even if a new renderer happens to have the same address.
    std::uint64_t targetGeneration() const { return targetGeneration_; }
    /// Size of the drawing target in pixels (may differ from the logical screen on high-DPI
    /// displays); the logical screen size while headless.
    Vec2 outputSize() const;
    /// Output pixels per logical screen pixel (1 unless the display is high-DPI).
    Vec2 outputScale() const;

    /// The earliest-made active camera, or nullptr when there is none.
    Camera* mainCamera() const;
    /// Every active, enabled renderer, in no particular order.
    const std::vector<SpriteRenderer*>& renderers() const { return renderers_; }

    /// Visibility: renderers that were in the view last check and are out of it now get
    /// `onLeaveView` on their object's enabled behaviours.
    void afterUpdate(World& world) override;
    /// Draws the sprites, when a target is set. Does not present. Sprites under an opaque one
    /// that covers the whole target are not drawn, nor is the target cleared under it; opaque
    /// sprites at full alpha are drawn without blending; on a GPU renderer, large sprites that
    /// are mostly see-through are drawn by their visible parts only.
    void render(World& world) override;
    /// Pieces gathered as triangles and drawn a texture at a time (the way of GPU renderers,
    /// where every draw call costs) instead of rectangle by rectangle (the software renderer's,
    /// whose pictures are the headless screenshots). Set by `setTarget`; tests may switch it.
    void setDrawAsTriangles(bool on) {
        flushBatch();
        batch_ = on;
    }
    bool drawsAsTriangles() const { return batch_; }
    /// Renderers marked `contrast` get a dark outline and a bright core while this is on.
    void setHighContrast(bool on) { highContrast_ = on; }
    bool highContrast() const { return highContrast_; }
    /// Output pixels the last `render` wrote: the clear and every sprite drawn (each as its
    /// rectangle within the target). Modules drawing after it (the UI) are not counted.
    double drawnPixels() const { return drawnPixels_; }
    /// While set, every `render` adds what each sorting order drew (output pixels) to
    /// `tally` (order, pixels), for measuring where the fill goes; nullptr stops it.
    /// @warning Adds entries as new orders come: not for steady play.
    void tallyPixelsByOrder(std::vector<std::pair<int, double>>* tally) { tally_ = tally; }
    void sceneUnloading(World& world) override;

    /// The texture to draw `sprite` with on the current target (nullptr without one).
    /// `need`: output pixels per image pixel of this draw; `islandsOnly`: the draw shows the
    /// sprite's islands alone (both as in `Sprites::texture`).
    SDL_Texture* texture(const Sprite& sprite, float need = 1.0f, bool islandsOnly = false) {
        return sprites_.texture(sprite, target_, need, islandsOnly);
    }

private:
    bool highContrast_ = false;
    friend class SpriteRenderer;
    friend class Camera;
    void add(SpriteRenderer& r);
    void remove(SpriteRenderer& r);
    void add(Camera& c);
    void remove(Camera& c);

    struct DrawItem {
        int order;
        std::uint64_t creation;
        SpriteRenderer* renderer;
    };
    void draw(const SpriteRenderer& r, const Rect& view, Vec2 scale);
    /// One copy of the sprite, tinted `tint` (its own colour for a plain draw), added to what
    /// is under it when `additive`.
    void drawCopy(const SpriteRenderer& r, const Rect& view, Vec2 scale, const Color& tint, bool additive);
    /// Where a sprite's copy lands: its texture, and the pivot, scale, flip and turn every
    /// piece of it shares.
    struct Placement;
    /// One piece of the sprite: a local rectangle (world units, origin at the pivot, before
    /// scale) and the part of the texture it shows (fractions, v from the top).
    void drawPiece(const Placement& at, float lx0, float ly0, float lx1, float ly1, float u0, float v0, float u1,
                   float v1);
    /// The sprite whole, or only its parts with something to see.
    void drawParts(const SpriteRenderer& r, const Placement& at);
    /// The sprite tiled over the renderer's drawn size.
    void drawTiles(const SpriteRenderer& r, const Placement& at);
    /// Output pixels from x0 to x1 across the target.
    struct Span {
        float x0, x1;
    };
    /// Whether `r` is drawn opaque over the target's whole height (so nothing under it shows
    /// there); `across` gets the columns it covers.
    bool spansTargetHeight(const SpriteRenderer& r, const Rect& view, Vec2 scale, Vec2 out, Span& across) const;
    /// Clears the whole target to `bg` (counted in the pixels drawn).
    void clearTarget(const Color& bg, Vec2 out);
    /// Whether `spans_` together leave no column of `width` uncovered (sorts them).
    bool spansCoverWidth(float width);
    /// On a GPU renderer pieces are gathered as triangles and drawn in one call for as long
    /// as the texture and its blending stay the same: hundreds of star specks cost one call.
    void queueQuad(const Placement& at, const SDL_FRect& dst, const SDL_FPoint& centre, float u0, float v0, float u1,
                   float v1);
    /// Draws what `queueQuad` gathered.
    void flushBatch();

    World& world_;
    Sprites sprites_;
    SDL_Renderer* target_ = nullptr;
    std::uint64_t targetGeneration_ = 0;
    std::vector<SpriteRenderer*> renderers_;
    std::vector<Camera*> cameras_;  ///< in the order they became active
    std::vector<SpriteRenderer*> leaving_;
    std::vector<DrawItem> drawList_;
    std::vector<Span> spans_;  ///< opaque sprites over the target's height, last drawn first
    double drawnPixels_ = 0.0;
    bool drawParts_ = false;  ///< mostly see-through sprites are drawn by their visible parts
    bool batch_ = false;  ///< pieces are drawn as gathered triangles (a GPU renderer)
    std::vector<SDL_Vertex> vertices_;  ///< gathered pieces: two triangles each
    SDL_Texture* batchTexture_ = nullptr;
    int batchBlend_ = 0;
    std::uint8_t tint_[4] = {255, 255, 255, 255};  ///< the colour of the copy being drawn
    Vec2 outputNow_{};  ///< the target's size during `render`
    std::vector<std::pair<int, double>>* tally_ = nullptr;
    int drawingOrder_ = 0;  ///< the sorting order of the renderer being drawn
};

/// The world's RenderModule, added if missing. Add it before any module that must draw on
/// top of sprites.
RenderModule& ensureRendering(World& world);

}  // namespace engine
