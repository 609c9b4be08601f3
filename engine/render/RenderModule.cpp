#include "engine/render/RenderModule.h"

#include <SDL.h>

#include <algorithm>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

constexpr int kMaxTilesPerAxis = 256;  // a tiny sprite over a huge area would cost millions

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

} // namespace

RenderModule::RenderModule(World& world) : world_(world), sprites_(world) {
    renderers_.reserve(2048);
    leaving_.reserve(256);
    drawList_.reserve(2048);
    vertices_.reserve(4096);
    indices_.reserve(6144);
    cameras_.reserve(4);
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
}

Vec2 RenderModule::outputSize() const {
    if (target_) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(target_, &w, &h) == 0 && w > 0 && h > 0)
            return {static_cast<float>(w), static_cast<float>(h)};
    }
    return world_.input().screenSize();
}

Vec2 RenderModule::outputScale() const {
    const Vec2 out = outputSize();
    const Vec2 screen = world_.input().screenSize();
    return {out.x / std::max(screen.x, 1.0f), out.y / std::max(screen.y, 1.0f)};
}

Vec2 RenderModule::worldToOutput(Vec2 p) const {
    const Camera* cam = mainCamera();
    if (!cam) return {};
    const Vec2 s = cam->worldToScreenPoint(p);
    const Vec2 k = outputScale();
    return {s.x * k.x, s.y * k.y};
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
    if (!target_) return;
    const Camera* cam = mainCamera();
    const Color bg = cam ? cam->background : Color{0, 0, 0, 1};
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, channel(bg.r), channel(bg.g), channel(bg.b), channel(bg.a));
    SDL_RenderClear(target_);
    if (!cam) return;

    drawList_.clear();
    for (SpriteRenderer* r : renderers_)
        if (r->sprite && r->color.a > 0.0f) drawList_.push_back({r->sortingOrder, r->creation_, r});
    std::sort(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.creation < b.creation;
    });

    const Rect view = cam->viewRect();
    const Vec2 out = outputSize();
    const Vec2 scale{out.x / view.width(), out.y / view.height()};
    batchTexture_ = nullptr;
    for (const DrawItem& item : drawList_) pushQuads(*item.renderer, view, scale);
    flush(batchTexture_);
}

void RenderModule::pushQuads(const SpriteRenderer& r, const Rect& view, Vec2 scale) {
    Vec2 c[4];
    r.corners(c);
    Rect box{c[0], c[0]};
    for (int i = 1; i < 4; ++i) box.encapsulate(c[i]);
    if (!box.overlaps(view)) return;

    SDL_Texture* tex = texture(*r.sprite);
    if (!tex) return;
    if (tex != batchTexture_) {
        flush(batchTexture_);
        batchTexture_ = tex;
    }
    const Color& k = r.color;
    const SDL_Color tint{channel(k.r), channel(k.g), channel(k.b), channel(k.a)};
    // Local (unscaled) sprite space → world: origin at the pivot, axes along the quad's edges.
    const Vec2 size = r.size();
    const Vec2 ax = size.x != 0.0f ? (c[1] - c[0]) / size.x : Vec2{};
    const Vec2 ay = size.y != 0.0f ? (c[3] - c[0]) / size.y : Vec2{};
    auto emit = [&](float lx0, float ly0, float lx1, float ly1, float u0, float v0, float u1, float v1) {
        const Vec2 origin = c[0];
        const Vec2 pts[4] = {origin + ax * lx0 + ay * ly0, origin + ax * lx1 + ay * ly0, origin + ax * lx1 + ay * ly1,
                             origin + ax * lx0 + ay * ly1};
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v1, v1, v0, v0};  // texture rows run downwards, world y upwards
        const int base = static_cast<int>(vertices_.size());
        for (int i = 0; i < 4; ++i) {
            SDL_Vertex v;
            v.position = {(pts[i].x - view.min.x) * scale.x, (view.max.y - pts[i].y) * scale.y};
            v.color = tint;
            v.tex_coord = {us[i], vs[i]};
            vertices_.push_back(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    };

    if (!r.tiled || !r.drawSize) {
        emit(0, 0, size.x, size.y, 0, 0, 1, 1);
        return;
    }
    // Tiles at the sprite's own size from the bottom-left corner; the last row and column
    // show only the part of the sprite that fits.
    const Vec2 tile = r.sprite->worldSize();
    if (!(tile.x > 0.0f) || !(tile.y > 0.0f) || !(size.x > 0.0f) || !(size.y > 0.0f)) return;
    const int nx = std::min(kMaxTilesPerAxis, static_cast<int>(std::ceil(size.x / tile.x - 1e-4f)));
    const int ny = std::min(kMaxTilesPerAxis, static_cast<int>(std::ceil(size.y / tile.y - 1e-4f)));
    for (int j = 0; j < ny; ++j) {
        const float y0 = static_cast<float>(j) * tile.y;
        const float y1 = std::min(size.y, y0 + tile.y);
        const float vTop = 1.0f - (y1 - y0) / tile.y;
        for (int i = 0; i < nx; ++i) {
            const float x0 = static_cast<float>(i) * tile.x;
            const float x1 = std::min(size.x, x0 + tile.x);
            emit(x0, y0, x1, y1, 0, vTop, (x1 - x0) / tile.x, 1);
        }
    }
}

void RenderModule::flush(SDL_Texture* texture) {
    if (!vertices_.empty() && texture)
        SDL_RenderGeometry(target_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

} // namespace engine
