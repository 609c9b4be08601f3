#include "engine/render/Sprite.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteDecode.h"

namespace engine {

namespace {

constexpr int kMaxSide = 16384;
constexpr int kPlaceholderPx = 64;  // with as many pixels per unit: one world unit square

/// Width and height from a PNG's signature and IHDR chunk; false when it is not a PNG.
bool readPngSize(const std::string& path, int& w, int& h, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    // Set before the other checks, so the caller can tell a missing file from one that is there
    // but unreadable.
    exists = static_cast<bool>(in);
    if (!in) return false;
    // 8 bytes of signature, 4 of chunk length, 4 of chunk type, then 4 each of width and height:
    // 24 in all, with the size at offsets 16 and 20.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (in.gcount() != static_cast<std::streamsize>(head.size())) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (head[static_cast<std::size_t>(i)] != kSignature[i]) return false;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    // PNG stores numbers high byte first; shifting the bytes in gives the same result on any host.
    // Bytes 0, 0, 1, 0 give 256.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t bw = be32(16), bh = be32(20);
    // Compared while still unsigned: a value above the int range is refused here instead of
    // turning negative in the casts below.
    if (bw == 0 || bh == 0 || bw > kMaxSide || bh > kMaxSide) return false;
    w = static_cast<int>(bw);
    h = static_cast<int>(bh);
    return true;
}

/// Whether every pixel of `surface` is fully opaque (a PNG decodes to 32-bit pixels; any
/// other layout is taken as not opaque).
bool everyPixelOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat& f = *surface->format;
    if (!SDL_ISPIXELFORMAT_ALPHA(f.format)) return true;
    if (f.BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; opaque && y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        // ANDing a whole row keeps an alpha bit only if every pixel has it. With 8-bit alpha, one
        // pixel at 0x80 among 0xFF leaves 0x80, which differs from the mask, and the outer loop
        // stops after that row.
        Uint32 all = f.Amask;
        for (int x = 0; x < surface->w; ++x) all &= row[x];
        opaque = (all & f.Amask) == f.Amask;
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

/// The box around the visible pixels of a 32-bit surface, with a see-through rim.
Sprite::Part visibleBox(SDL_Surface* surface) {
    constexpr int kRim = 2;
    const Sprite::Part whole{0, 0, surface->w, surface->h};
    const SDL_PixelFormat& f = *surface->format;
    if (f.BytesPerPixel != 4 || f.Amask == 0 || SDL_LockSurface(surface) != 0) return whole;
    Sprite::Part box{surface->w, surface->h, 0, 0};
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        int x = 0;
        while (x < surface->w && !(row[x] & f.Amask)) ++x;
        if (x == surface->w) continue;
        int last = surface->w - 1;
        while (!(row[last] & f.Amask)) --last;
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, last + 1), y + 1};
    }
    SDL_UnlockSurface(surface);
    if (box.x1 <= box.x0) return whole;
    return {std::max(0, box.x0 - kRim), std::max(0, box.y0 - kRim), std::min(surface->w, box.x1 + kRim),
            std::min(surface->h, box.y1 + kRim)};
}

/// Cuts a mostly see-through image into the runs of 16-pixel cells, along each row of cells,
/// that hold a visible pixel. Small images and images visible nearly everywhere stay whole.
void cutIntoParts(Sprite& sprite, SDL_Surface* surface) {
    constexpr int kCell = 16;
    constexpr int kMinPixels = 256 * 256;  // below this the extra draws cost more than they save
    constexpr double kWorthIt = 0.6;  // cut only when at most this share of the cells shows
    sprite.parts.clear();
    sprite.cut = false;
    const SDL_PixelFormat& f = *surface->format;
    if (sprite.opaque || surface->w * surface->h < kMinPixels || f.BytesPerPixel != 4 || f.Amask == 0) return;
    if (SDL_LockSurface(surface) != 0) return;
    const int cols = (surface->w + kCell - 1) / kCell, rows = (surface->h + kCell - 1) / kCell;
    std::vector<char> seen(static_cast<std::size_t>(cols * rows), 0);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        char* cells = &seen[static_cast<std::size_t>((y / kCell) * cols)];
        for (int x = 0; x < surface->w; ++x)
            if (row[x] & f.Amask) cells[x / kCell] = 1;
    }
    SDL_UnlockSurface(surface);
    std::size_t shown = 0;
    for (char c : seen) shown += c ? 1 : 0;
    if (static_cast<double>(shown) > kWorthIt * static_cast<double>(seen.size())) return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols;) {
            if (!seen[static_cast<std::size_t>(r * cols + c)]) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < cols && seen[static_cast<std::size_t>(r * cols + c)]) ++c;
            sprite.parts.push_back(
                {from * kCell, r * kCell, std::min(c * kCell, surface->w), std::min((r + 1) * kCell, surface->h)});
        }
    sprite.cut = true;
}

/// Whether the pixel at (x, y) of a locked 32-bit surface shows anything.
bool seenAt(const SDL_Surface* surface, int x, int y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    return (row[x] & surface->format->Amask) != 0;
}

/// The box around each group of touching visible 4-pixel cells of a locked surface, in
/// pixels, with a one-pixel see-through rim.
std::vector<Sprite::Part> speckBoxes(const SDL_Surface* surface) {
    constexpr int kCell = 4;
    const int w = surface->w, h = surface->h;
    const int cols = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    // 0: nothing to see, 1: to visit, 2: in a group already.
    std::vector<char> seen(static_cast<std::size_t>(cols * rows), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (seenAt(surface, x, y)) seen[static_cast<std::size_t>((y / kCell) * cols + x / kCell)] = 1;

    std::vector<Sprite::Part> boxes;
    std::vector<int> stack;
    for (int start = 0; start < cols * rows; ++start) {
        if (seen[static_cast<std::size_t>(start)] != 1) continue;
        // One group of touching cells, boxed in pixels.
        Sprite::Part b{w, h, 0, 0};
        seen[static_cast<std::size_t>(start)] = 2;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const int cx = cell % cols, cy = cell / cols;
            for (int y = cy * kCell; y < std::min(h, (cy + 1) * kCell); ++y)
                for (int x = cx * kCell; x < std::min(w, (cx + 1) * kCell); ++x)
                    if (seenAt(surface, x, y))
                        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
            for (int ny = std::max(0, cy - 1); ny <= std::min(rows - 1, cy + 1); ++ny)
                for (int nx = std::max(0, cx - 1); nx <= std::min(cols - 1, cx + 1); ++nx) {
                    char& s = seen[static_cast<std::size_t>(ny * cols + nx)];
                    if (s == 1) {
                        s = 2;
                        stack.push_back(ny * cols + nx);
                    }
                }
        }
        boxes.push_back({std::max(0, b.x0 - 1), std::max(0, b.y0 - 1), std::min(w, b.x1 + 1), std::min(h, b.y1 + 1)});
    }
    return boxes;
}

/// Boxes that overlap or share an edge become one, until no two do.
void mergeTouching(std::vector<Sprite::Part>& boxes) {
    auto meet = [](const Sprite::Part& a, const Sprite::Part& b) {
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size();) {
                if (!meet(boxes[i], boxes[j])) {
                    ++j;
                    continue;
                }
                boxes[i] = {std::min(boxes[i].x0, boxes[j].x0), std::min(boxes[i].y0, boxes[j].y0),
                            std::max(boxes[i].x1, boxes[j].x1), std::max(boxes[i].y1, boxes[j].y1)};
                boxes[j] = boxes.back();
                boxes.pop_back();
                merged = true;
            }
    }
}

double areaOf(const std::vector<Sprite::Part>& list) {
    double a = 0;
    for (const Sprite::Part& p : list) a += static_cast<double>(p.x1 - p.x0) * (p.y1 - p.y0);
    return a;
}

/// Boxes around the separate specks of a mostly see-through image (a star field): visible
/// 4-pixel cells joined into groups by touch, each group's pixels boxed with a one-pixel
/// see-through rim, and boxes that overlap or touch merged until none do.
void findIslands(Sprite& sprite, SDL_Surface* surface) {
    constexpr double kWorthIt = 0.6;  // of the image's area
    sprite.islands.clear();
    sprite.islandsSmaller = false;
    if (!sprite.cut || SDL_LockSurface(surface) != 0) return;
    std::vector<Sprite::Part> boxes = speckBoxes(surface);
    SDL_UnlockSurface(surface);
    mergeTouching(boxes);
    const double islandArea = areaOf(boxes);
    if (islandArea > kWorthIt * static_cast<double>(surface->w) * surface->h) return;
    sprite.islandsSmaller = islandArea < areaOf(sprite.parts);
    sprite.islands = std::move(boxes);
}

/// A texture's scale goes in eighths: close to what the output shows, never less.
constexpr float kScaleStep = 0.125f;

/// The scale for a draw that needs `need` output pixels per image pixel: the next step up,
/// at most 1. A draw shown smaller than its texture never makes it smaller.
float scaleFor(float need) {
    if (!(need > 0.0f) || !std::isfinite(need)) return 1.0f;
    return std::min(1.0f, std::ceil(need / kScaleStep - 1e-3f) * kScaleStep);
}

SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    // SDL reads this hint when a texture is created, so it has to come first.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

/// A library's lines on the terminal as one line of the log: "libpng error: IDAT: CRC error"
/// and the like, joined by "; ", their bytes made printable.
std::string libraryText(std::string_view said) {
    std::string out;
    while (!said.empty()) {
        const std::size_t end = said.find('\n');
        std::string_view line = said.substr(0, end);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (!line.empty()) out += (out.empty() ? "" : "; ") + printable(line);
        said.remove_prefix(end == std::string_view::npos ? said.size() : end + 1);
    }
    return out;
}

}  // namespace

void lookOver(Sprite& sprite, SDL_Surface* surface) {
    sprite.opaque = everyPixelOpaque(surface);
    sprite.visible = sprite.opaque ? Sprite::Part{0, 0, surface->w, surface->h} : visibleBox(surface);
    cutIntoParts(sprite, surface);
    findIslands(sprite, surface);
}

SDL_Surface* areaAverage(SDL_Surface* surface, int w, int h) {
    // A decoded PNG is RGBA32 already: no copy of it then.
    SDL_Surface* src = surface->format->format == SDL_PIXELFORMAT_RGBA32
                           ? surface
                           : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!src) return nullptr;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst || SDL_LockSurface(src) != 0 || SDL_LockSurface(dst) != 0) {
        if (src != surface) SDL_FreeSurface(src);
        if (dst) SDL_FreeSurface(dst);
        return nullptr;
    }
    // For each new column (row): the image columns it covers and how much of each.
    struct Span {
        int first = 0;
        std::vector<float> weights;
    };
    auto spans = [](int from, int to) {
        std::vector<Span> out(static_cast<std::size_t>(to));
        const double step = static_cast<double>(from) / to;
        for (int i = 0; i < to; ++i) {
            const double a = i * step, b = (i + 1) * step;
            Span& sp = out[static_cast<std::size_t>(i)];
            sp.first = static_cast<int>(a);
            for (int k = sp.first; k < from && k < b; ++k)
                sp.weights.push_back(static_cast<float>((std::min<double>(k + 1, b) - std::max<double>(k, a)) / step));
        }
        return out;
    };
    const std::vector<Span> cols = spans(src->w, w), rows = spans(src->h, h);
    // One new row at a time: alpha-weighted colour and alpha, summed over the image rows under it.
    std::vector<float> sum(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const Span& down = rows[static_cast<std::size_t>(y)];
        for (std::size_t j = 0; j < down.weights.size(); ++j) {
            const auto* in = static_cast<const Uint8*>(src->pixels) +
                             (static_cast<std::ptrdiff_t>(down.first) + static_cast<std::ptrdiff_t>(j)) * src->pitch;
            for (int x = 0; x < w; ++x) {
                const Span& sp = cols[static_cast<std::size_t>(x)];
                float* acc = &sum[static_cast<std::size_t>(x) * 4];
                for (std::size_t k = 0; k < sp.weights.size(); ++k) {
                    const Uint8* p = in + (static_cast<std::size_t>(sp.first) + k) * 4;
                    const float wa = down.weights[j] * sp.weights[k] * p[3];
                    acc[0] += wa * p[0];
                    acc[1] += wa * p[1];
                    acc[2] += wa * p[2];
                    acc[3] += wa;
                }
            }
        }
        auto* out = static_cast<Uint8*>(dst->pixels) + static_cast<std::ptrdiff_t>(y) * dst->pitch;
        const auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
        for (int x = 0; x < w; ++x) {
            const float* acc = &sum[static_cast<std::size_t>(x) * 4];
            const float a = acc[3];
            Uint8* q = out + x * 4;
            q[0] = a > 0 ? byte(acc[0] / a) : 0;
            q[1] = a > 0 ? byte(acc[1] / a) : 0;
            q[2] = a > 0 ? byte(acc[2] / a) : 0;
            q[3] = byte(a);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
    if (src != surface) SDL_FreeSurface(src);
    return dst;
}

SDL_Surface* packIslands(SDL_Surface* surface, const std::vector<Sprite::Part>& islands,
                         std::vector<Sprite::Part>& places) {
    places.clear();
    const int bpp = surface->format->BytesPerPixel;
    if (islands.empty() || bpp != 4) return nullptr;
    // Shelves of islands, tallest first, each island inside its one-pixel ring.
    std::vector<std::size_t> order(islands.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto heightOf = [&](std::size_t i) { return islands[i].y1 - islands[i].y0 + 2; };
    auto widthOf = [&](std::size_t i) { return islands[i].x1 - islands[i].x0 + 2; };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return heightOf(a) > heightOf(b); });
    double area = 0;
    int widest = 0;
    for (std::size_t i : order) {
        area += static_cast<double>(widthOf(i)) * heightOf(i);
        widest = std::max(widest, widthOf(i));
    }
    const int w = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.1))));
    std::vector<Sprite::Part> rings(islands.size());
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        if (x + widthOf(i) > w) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        rings[i] = {x, y, x + widthOf(i), y + heightOf(i)};
        x += widthOf(i);
        shelf = std::max(shelf, heightOf(i));
    }
    const int h = y + shelf;
    if (2.0 * w * h > static_cast<double>(surface->w) * surface->h) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface->format->format);
    if (!out) return nullptr;
    if (SDL_LockSurface(surface) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    SDL_FillRect(out, nullptr, 0);
    for (std::size_t i = 0; i < islands.size(); ++i) {
        const Sprite::Part& from = islands[i];
        const Sprite::Part& to = rings[i];
        for (int ty = to.y0; ty < to.y1; ++ty) {
            const int sy = std::clamp(from.y0 - 1 + (ty - to.y0), 0, surface->h - 1);
            const auto* in =
                static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(sy) * surface->pitch;
            auto* row = static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(ty) * out->pitch;
            for (int tx = to.x0; tx < to.x1; ++tx) {
                const int sx = std::clamp(from.x0 - 1 + (tx - to.x0), 0, surface->w - 1);
                std::memcpy(row + tx * 4, in + sx * 4, 4);
            }
        }
    }
    SDL_UnlockSurface(surface);
    places.resize(islands.size());
    for (std::size_t i = 0; i < islands.size(); ++i)
        places[i] = {rings[i].x0 + 1, rings[i].y0 + 1, rings[i].x1 - 1, rings[i].y1 - 1};
    return out;
}

Sprites::Sprites(World& world) : world_(world) {}

Sprites::~Sprites() {
    releaseTextures();
    dropAhead();
}

void Sprites::decodeAhead(const std::vector<const Sprite*>& sprites) {
#ifndef __EMSCRIPTEN__  // no threads in a browser page: sprites decode at their first draw there
    // Only pictures this large are decoded ahead: the C library gives a worker thread a heap of
    // its own, which would keep what smaller pictures took there once they are freed (the game
    // has blocks this large mapped apart and given back), and a small one decodes in well under
    // a millisecond at its first draw anyway.
    constexpr long long kAheadMinBytes = 128 << 10;
    if (ahead_) return;
    std::vector<Sprite*> todo;
    for (const Sprite* sprite : sprites) {
        auto* s = const_cast<Sprite*>(sprite);  // the cache's own sprite: only its decoding is arranged
        if (!s || s->placeholder || s->texture || s->ahead >= 0 || s->path.empty()) continue;
        if (const auto it = sprites_.find(s->name); it == sprites_.end() || it->second.get() != s) continue;
        if (static_cast<long long>(s->widthPx) * s->heightPx * 4 < kAheadMinBytes) continue;
        s->ahead = 0;
        todo.push_back(s);
    }
    // The largest first: the workers end at about the same time.
    std::stable_sort(todo.begin(), todo.end(), [](const Sprite* a, const Sprite* b) {
        return static_cast<long long>(a->widthPx) * a->heightPx > static_cast<long long>(b->widthPx) * b->heightPx;
    });
    std::vector<std::string> paths;
    for (Sprite* s : todo) {
        s->ahead = static_cast<int>(paths.size());
        paths.push_back(s->path);
    }
    if (paths.empty()) return;
    aheadLeft_ = paths.size();
    ahead_ = std::make_unique<SpriteBatch>(std::move(paths), SpriteBatch::workersHere());
#else
    (void)sprites;
#endif
}

DecodedSprite Sprites::takeAhead(Sprite& s) {
    DecodedSprite d = ahead_->take(static_cast<std::size_t>(s.ahead));
    s.ahead = -1;
    if (--aheadLeft_ == 0) ahead_.reset();
    return d;
}

void Sprites::dropAhead() {
    if (!ahead_) return;
    for (auto& [name, s] : sprites_) s->ahead = -1;
    ahead_.reset();
    aheadLeft_ = 0;
}

// May add the RenderModule as a side effect, which also settles its place in the drawing order.
const Sprite* Sprites::get(World& world, std::string_view name) { return ensureRendering(world).sprites().find(name); }

// The name becomes part of a file path; without '.' or '/' it cannot point outside the sprites
// folder.
bool Sprites::validName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool Sprites::indexPresent(const std::string& assetRoot, std::string& error) {
    std::error_code ec;
    const std::filesystem::path index = std::filesystem::path(assetRoot) / "sprites" / "index.txt";
    if (std::filesystem::is_regular_file(index, ec)) return true;
    const std::filesystem::file_status status = std::filesystem::status(assetRoot, ec);
    const char* what = std::filesystem::is_directory(status)              ? "has no sprite index (sprites/index.txt)"
                       : std::filesystem::exists(status)                  ? "is not a folder"
                       : ec && ec != std::errc::no_such_file_or_directory ? nullptr
                                                                          : "does not exist";
    const std::string why = what ? what : fmt::format("cannot be reached ({})", ec.message());
    error = fmt::format("the asset folder {} {}; give --assets the game's asset folder", assetRoot, why);
    return false;
}

void Sprites::loadIndex() {
    // Set before opening the file, so a missing index is logged once and not looked for again.
    indexLoaded_ = true;
    const std::string file = world_.resources().path("sprites/index.txt");
    std::ifstream in(file);
    if (!in) {
        world_.log(
            fmt::format("Sprite index {} is missing; sprites use {} pixels per unit", file, kDefaultPixelsPerUnit));
        return;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The blank test must come first: it guarantees that the second search finds a character
        // to index.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, extra;
        int w = 0, h = 0;
        float ppu = 0.0f;
        // Exactly four fields: a fifth makes the line malformed, while a trailing carriage return
        // is skipped as whitespace.
        const bool ok = static_cast<bool>(fields >> name >> w >> h >> ppu) && !(fields >> extra) && validName(name) &&
                        w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && std::isfinite(ppu) && ppu > 0.0f;
        if (!ok) {
            world_.log(fmt::format("Sprite index line {} is malformed and ignored: \"{}\"", lineNo, line));
            continue;
        }
        // When a name is listed twice, the later line wins.
        index_[name] = {w, h, ppu};
    }
}

Sprite& Sprites::placeholderFor(std::string_view name, const Listed* listed) {
    auto s = std::make_unique<Sprite>();
    s->name = std::string(name);
    s->placeholder = true;
    // A listed sprite keeps its size, so bounds (and the game) stay as they would be.
    if (listed) {
        s->widthPx = listed->widthPx;
        s->heightPx = listed->heightPx;
        s->pixelsPerUnit = listed->pixelsPerUnit;
    } else {
        s->widthPx = s->heightPx = kPlaceholderPx;
        s->pixelsPerUnit = static_cast<float>(kPlaceholderPx);
    }
    // The map owns the sprite through a pointer, so this reference survives the move and later
    // insertions.
    Sprite& ref = *s;
    sprites_.emplace(std::string(name), std::move(s));
    return ref;
}

const Sprite* Sprites::find(std::string_view name) {
    // Looked up before the name is checked, so placeholders for invalid names are found here as
    // well and not logged again.
    if (const auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    if (!indexLoaded_) loadIndex();
    if (!validName(name)) {
        world_.log(fmt::format("Sprite name \"{}\" is not valid; drawing a placeholder", name));
        return &placeholderFor(name, nullptr);
    }
    const auto listedIt = index_.find(name);
    const Listed* listed = listedIt == index_.end() ? nullptr : &listedIt->second;
    const std::string relative = fmt::format("sprites/{}.png", name);
    const std::string path = world_.resources().path(relative);
    int w = 0, h = 0;
    bool exists = false;
    if (!readPngSize(path, w, h, exists)) {
        world_.log(exists
                       ? fmt::format("Sprite \"{}\" is not a readable PNG ({}); drawing a placeholder", name, relative)
                       : fmt::format("Sprite \"{}\" is missing ({}); drawing a placeholder", name, relative));
        return &placeholderFor(name, listed);
    }
    auto s = std::make_unique<Sprite>();
    s->name = std::string(name);
    s->widthPx = w;
    s->heightPx = h;
    // The index supplies only the scale here; its listed size is used just for placeholders. A 256
    // pixel wide image at 128 per unit is 2 units wide.
    s->pixelsPerUnit = listed ? listed->pixelsPerUnit : kDefaultPixelsPerUnit;
    s->path = path;
    const Sprite* ref = s.get();
    sprites_.emplace(std::string(name), std::move(s));
    return ref;
}

SDL_Texture* Sprites::texture(const Sprite& sprite, SDL_Renderer* renderer, float need, bool islandsOnly) {
    if (!renderer) return nullptr;
    if (renderer != renderer_) {
        releaseTextures();
        renderer_ = renderer;
        // The software renderer (screenshots) keeps every pixel: its pictures stay exact.
        SDL_RendererInfo info{};
        sizeToOutput_ = SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    }
    const float scale = sizeToOutput_ ? scaleFor(need) : 1.0f;
    auto& s = const_cast<Sprite&>(sprite);  // textures are a cache; the sprite's looks do not change
    if (sprite.texture) {
        const bool wholeWanted = !islandsOnly && !sprite.islandsInTexture.empty();
        if (scale <= sprite.textureScale && !wholeWanted) return sprite.texture;
        // Drawn larger than its texture shows (a sprite that grows), or whole where it held its
        // islands alone: made again whole at full size, so it is made again once at most.
        SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
        s.islandsInTexture.clear();
        need = 1.0f;
        islandsOnly = false;
    } else {
        need = scale;
    }
    if (!s.placeholder) {
        // A batch still decoding has standard error caught: it ends before any other catch.
        if (ahead_) ahead_->finish();
        DecodedSprite decoded = s.ahead >= 0 ? takeAhead(s) : decodeSprite(s.path, true);
        SDL_Surface* surface = decoded.surface;
        // libpng says what is wrong with a damaged file on the terminal: it belongs in the log.
        const std::string said = libraryText(decoded.said);
        if (surface && !said.empty()) world_.log(fmt::format("Sprite \"{}\": {}", s.name, said));
        if (surface) {
            // Copied, not moved: lists a worker thread made would keep a piece of its heap
            // in use for the whole run.
            s.opaque = decoded.looks.opaque;
            s.visible = decoded.looks.visible;
            s.parts = decoded.looks.parts;
            s.cut = decoded.looks.cut;
            s.islands = decoded.looks.islands;
            s.islandsSmaller = decoded.looks.islandsSmaller;
            s.textureScale = 1.0f;
            const float k = scaleFor(need);
            const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(surface->w) * k)));
            const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(surface->h) * k)));
            if (k >= 1.0f && islandsOnly && sizeToOutput_ && s.islandsSmaller) {
                packedTexture(s, renderer, surface);
            } else if (k < 1.0f && (w < surface->w || h < surface->h)) {
                if (SDL_Surface* small = areaAverage(surface, w, h)) {
                    s.texture = makeTexture(renderer, small);
                    SDL_FreeSurface(small);
                    if (s.texture) s.textureScale = k;
                }
            }
            if (!s.texture) s.texture = makeTexture(renderer, surface);
            SDL_FreeSurface(surface);
            if (s.texture) return s.texture;
        }
        world_.log(fmt::format("Sprite \"{}\" could not be decoded ({}{}{}); drawing a placeholder", s.name,
                               surface ? std::string(SDL_GetError()) : decoded.error, said.empty() ? "" : "; ", said));
        s.placeholder = true;
    }
    if (!placeholderTexture_) {
        SDL_Surface* magenta = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        if (!magenta) return nullptr;
        SDL_FillRect(magenta, nullptr, SDL_MapRGBA(magenta->format, 255, 0, 255, 255));
        placeholderTexture_ = makeTexture(renderer, magenta);
        SDL_FreeSurface(magenta);
    }
    return placeholderTexture_;
}

void Sprites::packedTexture(Sprite& s, SDL_Renderer* renderer, SDL_Surface* surface) {
    std::vector<Sprite::Part> places;
    SDL_Surface* packed = packIslands(surface, s.islands, places);
    if (!packed) return;
    s.texture = makeTexture(renderer, packed);
    SDL_FreeSurface(packed);
    if (s.texture) s.islandsInTexture = std::move(places);
}

void Sprites::releaseTextures() {
    for (auto& [name, s] : sprites_) {
        if (s->texture) SDL_DestroyTexture(s->texture);
        s->texture = nullptr;
        s->islandsInTexture.clear();
        s->textureScale = 1.0f;
    }
    if (placeholderTexture_) SDL_DestroyTexture(placeholderTexture_);
    placeholderTexture_ = nullptr;
    renderer_ = nullptr;
    sizeToOutput_ = false;
}

}  // namespace engine
