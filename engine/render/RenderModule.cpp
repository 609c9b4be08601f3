#include "engine/render/RenderModule.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

constexpr int kMaxTilesPerAxis = 256;  // a tiny sprite over a huge area would cost millions
constexpr std::size_t kBatchVertices = 6 * 4096;  // gathered before a draw call, whatever comes

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

}  // namespace

RenderModule::RenderModule(World& world) : world_(world), sprites_(world) {
    renderers_.reserve(2048);
    leaving_.reserve(256);
    drawList_.reserve(2048);
    spans_.reserve(16);
    cameras_.reserve(4);
    vertices_.reserve(kBatchVertices);
}

RenderModule::~RenderModule() {
    for (SpriteRenderer* r : renderers_) r->registered_ = false;
    for (Camera* c : cameras_) c->registered_ = false;
}

RenderModule& ensureRendering(World& world) {
    if (RenderModule* m = world.module<RenderModule>()) return *m;
    return world.addModule<RenderModule>(world);
}

void RenderModule::setTarget(SDL_Renderer* renderer) {
    if (renderer == target_) return;
    sprites_.releaseTextures();
    target_ = renderer;
    // SDL's software renderer rounds each rectangle on its own: parts drawn side by side
    // would show their seams. A GPU renderer places them exactly.
    SDL_RendererInfo info{};
    drawParts_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    // The software renderer keeps drawing rectangle by rectangle: its pictures (the headless
    // screenshots) stay exactly as they are.
    batch_ = drawParts_;
    vertices_.clear();
    batchTexture_ = nullptr;
    ++targetGeneration_;
}

Vec2 RenderModule::outputSize() const {
    if (target_) {
        // The viewport: all of the output, or the band of a letterboxed screen.
        SDL_Rect v{};
        SDL_RenderGetViewport(target_, &v);
        if (v.w > 0 && v.h > 0) return {static_cast<float>(v.w), static_cast<float>(v.h)};
    }
    return world_.input().screenSize();
}

Vec2 RenderModule::outputScale() const {
    const Vec2 out = outputSize();
    const Vec2 screen = world_.input().screenSize();
    return {out.x / std::max(screen.x, 1.0f), out.y / std::max(screen.y, 1.0f)};
}

Camera* RenderModule::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (!best || c->creation_ < best->creation_) best = c;
    return best;
}

void RenderModule::add(SpriteRenderer& r) {
    if (r.registered_) return;
    r.registered_ = true;
    r.slot_ = renderers_.size();
    renderers_.push_back(&r);
}

void RenderModule::remove(SpriteRenderer& r) {
    if (!r.registered_) return;
    r.registered_ = false;
    SpriteRenderer* last = renderers_.back();
    renderers_[r.slot_] = last;
    last->slot_ = r.slot_;
    renderers_.pop_back();
}

void RenderModule::add(Camera& c) {
    if (c.registered_) return;
    c.registered_ = true;
    cameras_.push_back(&c);
}

void RenderModule::remove(Camera& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    std::erase(cameras_, &c);
}

void RenderModule::sceneUnloading(World&) { leaving_.clear(); }

void RenderModule::afterUpdate(World&) {
    const Camera* cam = mainCamera();
    if (!cam) return;  // nothing can be seen, and nothing is taken as having left
    const Rect view = cam->viewRect();
    leaving_.clear();
    for (SpriteRenderer* r : renderers_) {
        const bool inside = (r->sprite || r->drawSize) && r->bounds().overlaps(view);
        if (r->visible_ && !inside) leaving_.push_back(r);
        r->visible_ = inside;
    }
    // Callbacks may deactivate, create or destroy objects (destroys wait for the frame's end),
    // or load a scene right away, which empties the list.
    for (std::size_t i = 0; i < leaving_.size(); ++i) {
        SpriteRenderer* r = leaving_[i];
        if (!r->registered_) continue;
        GameObject& o = r->gameObject();
        for (std::size_t k = 0; k < o.behaviours().size() && o.activeInHierarchy(); ++k) {
            Behaviour& b = *o.behaviours()[k];
            if (b.isActiveAndEnabled()) b.onLeaveView();
        }
    }
    leaving_.clear();
}

void RenderModule::render(World&) {
    drawnPixels_ = 0.0;
    if (!target_) return;
    const Camera* cam = mainCamera();
    const Vec2 out = outputSize();
    outputNow_ = out;
    if (!cam) {
        clearTarget(Color{0, 0, 0, 1}, out);
        return;
    }
    drawList_.clear();
    for (SpriteRenderer* r : renderers_)
        if (r->sprite && r->color.a > 0.0f) drawList_.push_back({r->sortingOrder, r->creation_, r});
    std::sort(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.creation < b.creation;
    });
    const Rect view = cam->viewRect();
    const Vec2 scale{out.x / view.width(), out.y / view.height()};
    // What lies under opaque sprites that together cover the whole target would never be seen:
    // a full-screen background, or a row of its tiles meeting edge to edge, spares the clear
    // and everything drawn before it.
    std::size_t first = 0;
    bool clear = true;
    spans_.clear();
    for (std::size_t i = drawList_.size(); i-- > 0 && spans_.size() < spans_.capacity();) {
        Span across{};
        if (!spansTargetHeight(*drawList_[i].renderer, view, scale, out, across)) continue;
        spans_.push_back(across);
        if (spansCoverWidth(out.x)) {
            first = i;
            clear = false;
            break;
        }
    }
    if (clear) clearTarget(cam->background, out);
    for (std::size_t i = first; i < drawList_.size(); ++i) draw(*drawList_[i].renderer, view, scale);
    flushBatch();  // what draws next (the UI) goes on top
}

void RenderModule::clearTarget(const Color& bg, Vec2 out) {
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, channel(bg.r), channel(bg.g), channel(bg.b), channel(bg.a));
    SDL_RenderClear(target_);
    drawnPixels_ += static_cast<double>(out.x) * static_cast<double>(out.y);
}

bool RenderModule::spansCoverWidth(float width) {
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    float reach = 0.0f;
    for (const Span& s : spans_) {
        if (s.x0 > reach) return false;  // a gap: what is under it shows
        reach = std::max(reach, s.x1);
    }
    return reach >= width;
}

bool RenderModule::spansTargetHeight(const SpriteRenderer& r, const Rect& view, Vec2 scale, Vec2 out,
                                     Span& across) const {
    if (!r.sprite || !r.sprite->opaque || channel(r.color.a) != 255 || r.tiled) return false;
    // A letterboxed game draws into a band: the bars around it still need their clear.
    SDL_Rect port{};
    SDL_RenderGetViewport(target_, &port);
    if (port.x != 0 || port.y != 0 || static_cast<float>(port.w) < out.x || static_cast<float>(port.h) < out.y)
        return false;
    const Transform& t = r.transform();
    if (std::fmod(t.rotation(), 360.0f) != 0.0f) return false;
    const Rect b = r.bounds();
    // In output pixels, rounded the way the rasteriser fills: the edges must reach past the
    // target's own.
    const float x0 = (b.min.x - view.min.x) * scale.x, x1 = (b.max.x - view.min.x) * scale.x;
    const float y0 = (view.max.y - b.max.y) * scale.y, y1 = (view.max.y - b.min.y) * scale.y;
    across = {x0, x1};
    return y0 <= 0.0f && y1 >= out.y && x1 > 0.0f && x0 < out.x;
}

void RenderModule::draw(const SpriteRenderer& r, const Rect& view, Vec2 scale) {
    drawingOrder_ = r.sortingOrder;
    if (!highContrast_ || !r.contrast) {
        drawCopy(r, view, scale, r.color, false);
        return;
    }
    // A dark rim: the silhouette nudged a few pixels each way (the view moved the other way),
    // then the sprite, then its own light added again for a bright core.
    const float a = r.color.a;
    const float px = 2.5f * std::max(1.0f, outputScale().y);
    const Vec2 d{px / scale.x, px / scale.y};
    const Vec2 ways[4] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
    for (const Vec2 w : ways) drawCopy(r, {view.min - w, view.max - w}, scale, {0.02f, 0.02f, 0.08f, a}, false);
    drawCopy(r, view, scale, r.color, false);
    drawCopy(r, view, scale, {1, 1, 1, 0.6f * a}, true);
}

struct RenderModule::Placement {
    SDL_Texture* tex;
    int texW, texH;
    SDL_FPoint pivot;  ///< output pixels: every piece turns about it
    Vec2 scale;  ///< output pixels per world unit
    float sx, sy;  ///< the object's scale, the renderer's flip included
    int flip;
    double angle;  ///< degrees, clockwise on screen
};

void RenderModule::drawCopy(const SpriteRenderer& r, const Rect& view, Vec2 scale, const Color& k, bool additive) {
    if (!r.bounds().overlaps(view)) return;
    const Transform& t = r.transform();
    const Vec3 s = t.lossyScale();
    // Output pixels per image pixel, along the image's own axes (a tiled sprite repeats at
    // its own size).
    const Sprite& image = *r.sprite;
    const Vec2 shown = r.tiled && r.drawSize ? image.worldSize() : r.size();
    const float need = std::max(std::abs(shown.x * s.x * scale.x) / static_cast<float>(std::max(1, image.widthPx)),
                                std::abs(shown.y * s.y * scale.y) / static_cast<float>(std::max(1, image.heightPx)));
    // An untiled draw of a sprite with islands shows them alone (see drawParts).
    SDL_Texture* tex = texture(image, need, !(r.tiled && r.drawSize));
    int texW = 0, texH = 0;
    if (!tex || SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH) != 0) return;
    // Opaque pixels at full alpha replace what is under them: no blending to pay for.
    const bool solid = r.sprite->opaque && channel(k.a) == 255 && !additive;
    const SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    tint_[0] = channel(k.r);
    tint_[1] = channel(k.g);
    tint_[2] = channel(k.b);
    tint_[3] = channel(k.a);
    if (batch_) {
        // Gathered triangles carry the tint themselves; the texture's blending is set as
        // they are drawn.
        if (tex != batchTexture_ || static_cast<int>(blend) != batchBlend_) flushBatch();
        batchTexture_ = tex;
        batchBlend_ = static_cast<int>(blend);
    } else {
        SDL_SetTextureColorMod(tex, tint_[0], tint_[1], tint_[2]);
        SDL_SetTextureAlphaMod(tex, tint_[3]);
        SDL_SetTextureBlendMode(tex, blend);
    }

    const Vec2 at = t.position().xy();
    const float sx = r.flipX ? -s.x : s.x;
    const float sy = s.y;
    const Placement placement{
        tex,
        texW,
        texH,
        {(at.x - view.min.x) * scale.x, (view.max.y - at.y) * scale.y},
        scale,
        sx,
        sy,
        (sx < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (sy < 0.0f ? SDL_FLIP_VERTICAL : 0),
        // SDL turns clockwise on screen; the world turns counter-clockwise.
        -static_cast<double>(t.rotation()),
    };
    if (!r.tiled || !r.drawSize) drawParts(r, placement);
    else drawTiles(r, placement);
}

void RenderModule::drawPiece(const Placement& at, float lx0, float ly0, float lx1, float ly1, float u0, float v0,
                             float u1, float v1) {
    const float xa = at.pivot.x + lx0 * at.sx * at.scale.x, xb = at.pivot.x + lx1 * at.sx * at.scale.x;
    const float ya = at.pivot.y - ly0 * at.sy * at.scale.y, yb = at.pivot.y - ly1 * at.sy * at.scale.y;
    const SDL_FRect dst{std::min(xa, xb), std::min(ya, yb), std::abs(xb - xa), std::abs(yb - ya)};
    const SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(at.texW))),
                       static_cast<int>(std::lround(v0 * static_cast<float>(at.texH))),
                       std::max(1, static_cast<int>(std::lround((u1 - u0) * static_cast<float>(at.texW)))),
                       std::max(1, static_cast<int>(std::lround((v1 - v0) * static_cast<float>(at.texH))))};
    const SDL_FPoint centre{at.pivot.x - dst.x, at.pivot.y - dst.y};
    const bool turned = at.angle != 0.0;
    if (!turned && (dst.x >= outputNow_.x || dst.y >= outputNow_.y || dst.x + dst.w <= 0.0f || dst.y + dst.h <= 0.0f))
        return;  // a part off screen
    if (batch_) queueQuad(at, dst, centre, u0, v0, u1, v1);
    else if (!turned && at.flip == 0) SDL_RenderCopyF(target_, at.tex, &src, &dst);  // no turn to pay for
    else SDL_RenderCopyExF(target_, at.tex, &src, &dst, at.angle, &centre, static_cast<SDL_RendererFlip>(at.flip));
    const float w = std::min(dst.x + dst.w, outputNow_.x) - std::max(dst.x, 0.0f);
    const float h = std::min(dst.y + dst.h, outputNow_.y) - std::max(dst.y, 0.0f);
    if (!(w > 0.0f && h > 0.0f)) return;
    const double pixels = static_cast<double>(w) * static_cast<double>(h);
    drawnPixels_ += pixels;
    if (!tally_) return;
    auto it = std::find_if(tally_->begin(), tally_->end(), [&](const auto& e) { return e.first == drawingOrder_; });
    if (it == tally_->end()) tally_->emplace_back(drawingOrder_, pixels);
    else it->second += pixels;
}

void RenderModule::queueQuad(const Placement& at, const SDL_FRect& dst, const SDL_FPoint& centre, float u0, float v0,
                             float u1, float v1) {
    if (vertices_.size() + 6 > kBatchVertices) flushBatch();
    // The texture's own pixels, as a copy of its source rectangle would show them.
    const float tw = static_cast<float>(at.texW), th = static_cast<float>(at.texH);
    float su0 = std::round(u0 * tw) / tw, su1 = su0 + std::max(1.0f, std::round((u1 - u0) * tw)) / tw;
    float sv0 = std::round(v0 * th) / th, sv1 = sv0 + std::max(1.0f, std::round((v1 - v0) * th)) / th;
    if (at.flip & SDL_FLIP_HORIZONTAL) std::swap(su0, su1);
    if (at.flip & SDL_FLIP_VERTICAL) std::swap(sv0, sv1);
    su1 = std::min(su1, 1.0f), sv1 = std::min(sv1, 1.0f), su0 = std::min(su0, 1.0f), sv0 = std::min(sv0, 1.0f);
    // Corners turned about the pivot, clockwise on screen, as a turned copy would be.
    const double radians = at.angle * (3.14159265358979323846 / 180.0);
    const float c = at.angle != 0.0 ? static_cast<float>(std::cos(radians)) : 1.0f;
    const float s = at.angle != 0.0 ? static_cast<float>(std::sin(radians)) : 0.0f;
    const float px = dst.x + centre.x, py = dst.y + centre.y;
    const SDL_Color tint{tint_[0], tint_[1], tint_[2], tint_[3]};
    auto corner = [&](float x, float y, float u, float v) {
        const float dx = x - px, dy = y - py;
        return SDL_Vertex{{px + c * dx - s * dy, py + s * dx + c * dy}, tint, {u, v}};
    };
    const SDL_Vertex tl = corner(dst.x, dst.y, su0, sv0), tr = corner(dst.x + dst.w, dst.y, su1, sv0);
    const SDL_Vertex br = corner(dst.x + dst.w, dst.y + dst.h, su1, sv1), bl = corner(dst.x, dst.y + dst.h, su0, sv1);
    // Two triangles of one winding sharing a diagonal: a rasteriser can take them as one rectangle.
    for (const SDL_Vertex& v : {tl, tr, br, tl, br, bl}) vertices_.push_back(v);
}

void RenderModule::flushBatch() {
    if (!vertices_.empty() && batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, static_cast<SDL_BlendMode>(batchBlend_));
        SDL_RenderGeometry(target_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    }
    vertices_.clear();
    batchTexture_ = nullptr;
}

void RenderModule::drawParts(const SpriteRenderer& r, const Placement& at) {
    const Vec2 size = r.size();
    const float x0 = -r.pivot.x * size.x, y0 = -r.pivot.y * size.y;
    // Parts drawn side by side may show seams where each rectangle is rounded on its own
    // (SDL's software renderer); islands never touch, so they are safe everywhere.
    const Sprite& s = *r.sprite;
    const bool islands = !s.islands.empty() && (s.islandsSmaller || !drawParts_);
    if (!islands && (!s.cut || !drawParts_)) {
        // On a GPU renderer only the box round what shows: empty borders cost fill too.
        const Sprite::Part& v = s.visible;
        const bool trim =
            drawParts_ && v.x1 > v.x0 && v.y1 > v.y0 && (v.x0 > 0 || v.y0 > 0 || v.x1 < s.widthPx || v.y1 < s.heightPx);
        if (!trim) {
            drawPiece(at, x0, y0, x0 + size.x, y0 + size.y, 0, 0, 1, 1);
            return;
        }
        const float w = static_cast<float>(s.widthPx), h = static_cast<float>(s.heightPx);
        const float u0 = static_cast<float>(v.x0) / w, u1 = static_cast<float>(v.x1) / w;
        const float v0 = static_cast<float>(v.y0) / h, v1 = static_cast<float>(v.y1) / h;
        drawPiece(at, x0 + u0 * size.x, y0 + (1.0f - v1) * size.y, x0 + u1 * size.x, y0 + (1.0f - v0) * size.y, u0, v0,
                  u1, v1);
        return;
    }
    // Only the parts with something to see; texture v runs down, local y up.
    // Parts are in the image's pixels; the texture may hold fewer.
    // A texture of the islands alone has each of them elsewhere (Sprite::islandsInTexture).
    const float tw = static_cast<float>(s.widthPx), th = static_cast<float>(s.heightPx);
    const std::vector<Sprite::Part>& pieces = islands ? s.islands : s.parts;
    const bool packed = islands && s.islandsInTexture.size() == pieces.size();
    const float pw = static_cast<float>(at.texW), ph = static_cast<float>(at.texH);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Sprite::Part& p = pieces[i];
        const float u0 = static_cast<float>(p.x0) / tw, u1 = static_cast<float>(p.x1) / tw;
        const float v0 = static_cast<float>(p.y0) / th, v1 = static_cast<float>(p.y1) / th;
        const float lx0 = x0 + u0 * size.x, lx1 = x0 + u1 * size.x;
        const float ly0 = y0 + (1.0f - v1) * size.y, ly1 = y0 + (1.0f - v0) * size.y;
        if (!packed) {
            drawPiece(at, lx0, ly0, lx1, ly1, u0, v0, u1, v1);
            continue;
        }
        const Sprite::Part& q = s.islandsInTexture[i];
        drawPiece(at, lx0, ly0, lx1, ly1, static_cast<float>(q.x0) / pw, static_cast<float>(q.y0) / ph,
                  static_cast<float>(q.x1) / pw, static_cast<float>(q.y1) / ph);
    }
}

void RenderModule::drawTiles(const SpriteRenderer& r, const Placement& at) {
    // Tiles at the sprite's own size from the bottom-left corner; the last row and column
    // show only the part of the sprite that fits.
    const Vec2 size = r.size();
    const float x0 = -r.pivot.x * size.x, y0 = -r.pivot.y * size.y;
    const Vec2 tile = r.sprite->worldSize();
    if (!(tile.x > 0.0f) || !(tile.y > 0.0f) || !(size.x > 0.0f) || !(size.y > 0.0f)) return;
    const int nx = std::min(kMaxTilesPerAxis, static_cast<int>(std::ceil(size.x / tile.x - 1e-4f)));
    const int ny = std::min(kMaxTilesPerAxis, static_cast<int>(std::ceil(size.y / tile.y - 1e-4f)));
    for (int j = 0; j < ny; ++j) {
        const float ty0 = static_cast<float>(j) * tile.y;
        const float ty1 = std::min(size.y, ty0 + tile.y);
        for (int i = 0; i < nx; ++i) {
            const float tx0 = static_cast<float>(i) * tile.x;
            const float tx1 = std::min(size.x, tx0 + tile.x);
            drawPiece(at, x0 + tx0, y0 + ty0, x0 + tx1, y0 + ty1, 0, 1.0f - (ty1 - ty0) / tile.y, (tx1 - tx0) / tile.x,
                      1);
        }
    }
}

}  // namespace engine
