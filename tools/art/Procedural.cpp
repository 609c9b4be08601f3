/*
 * Draws the game's backgrounds and decorations as SVG text, from code and fixed seeds. A name is
 * looked up in a table whose entry calls one of four painters: sky, stars, nebula or galaxy. A
 * painter seeds its own generator, collects gradients and shapes as strings in a canvas, and
 * returns the finished document. Nothing random is shared between pictures, so asking again gives
 * the same text. Within a painter the sequence of random draws is the picture: adding, dropping or
 * moving one changes what is drawn after it.
 */
#include "tools/art/Procedural.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <functional>

namespace tools {
namespace {

// A small xorshift generator with 32 bits of state, so a picture depends on its seed alone and not
// on a library's random source.
class Rng {
public:
    // Xorshift never leaves state 0; adding 1 turns seed 0 into state 1. The multiplier spreads
    // neighbouring seeds far apart.
    explicit Rng(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    float uniform(float lo, float hi) {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // The low 24 bits fit a float exactly. Dividing by their largest value means `hi` itself
        // can come out.
        return lo + (hi - lo) * static_cast<float>(s_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }
    template <class T>
    const T& pick(std::span<const T> items) {
        // The 0.001 keeps the top of the range from becoming an index past the end: three items
        // give 0 to 2.999, cut to 0, 1 or 2. `items` must not be empty. One pick uses up one
        // random draw.
        auto i = static_cast<std::size_t>(uniform(0.0f, static_cast<float>(items.size()) - 0.001f));
        return items[i];
    }

private:
    std::uint32_t s_;
};

// A picture in the making: `defs` collects gradients that shapes refer to by id, `body` the
// shapes, where later ones lie on top.
struct Canvas {
    int w, h;
    std::string defs, body;
    std::string str() const {
        // The size is used again for the viewBox, so one drawing unit is one pixel at natural
        // size.
        return fmt::format(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">"
            "<defs>{2}</defs>{3}</svg>\n",
            w, h, defs, body);
    }
};

// Draws `shape(x)` at x and, when it reaches over a side edge, again one tile over, so
// the tile joins itself seamlessly.
void wrapped(Canvas& c, float x, float reach, const std::function<void(float)>& shape) {
    // For a 2048 wide tile, a shape at 100 with reach 300 is drawn again at 2148, where it covers
    // 1848 to 2048: the very part cut off on the left. `reach` must cover the shape's half width,
    // or the copy is missed and a seam shows. Top and bottom are not joined.
    shape(x);
    if (x - reach < 0) shape(x + c.w);
    if (x + reach > c.w) shape(x - c.w);
}

// A soft round cloud: one radial gradient per colour, reused by many ellipses. The stops
// follow a bell curve, so overlapping clouds show no rims.
std::string softGradient(std::string_view id, std::string_view colour, float centreOpacity) {
    // Pairs of offset and share of the centre opacity. With a centre of 0.55, the stop at 0.2 gets
    // 0.86 * 0.55 = 0.473.
    static constexpr float kProfile[][2] = {{0, 1}, {0.2f, 0.86f}, {0.4f, 0.55f}, {0.6f, 0.26f}, {0.8f, 0.08f}, {1, 0}};
    std::string stops;
    for (const auto& p : kProfile)
        stops += fmt::format("<stop offset=\"{}\" stop-color=\"{}\" stop-opacity=\"{:.3f}\"/>", p[0], colour,
                             p[1] * centreOpacity);
    return fmt::format("<radialGradient id=\"{}\">{}</radialGradient>", id, stops);
}

// `fill` is the id of a gradient, not a colour. The angle is in degrees about the ellipse's own
// centre; 0 leaves the transform out.
std::string ellipse(float x, float y, float rx, float ry, std::string_view fill, float opacity, float angle = 0) {
    return fmt::format(
        "<ellipse cx=\"{:.1f}\" cy=\"{:.1f}\" rx=\"{:.1f}\" ry=\"{:.1f}\" fill=\"url(#{})\" opacity=\"{:.2f}\"{}/>", x,
        y, rx, ry, fill, opacity,
        angle != 0 ? fmt::format(" transform=\"rotate({:.1f} {:.1f} {:.1f})\"", angle, x, y) : "");
}

// These ids must match the gradients that spaceBase defines, as a shape naming an unknown one
// would not be painted as a cloud.
constexpr std::array<std::string_view, 3> kCloudIds = {"c0", "c1", "c2"};

// Long streaks of dust in clouds of the gradients `ids`.
void dustStreaks(Canvas& c, std::uint32_t seed, std::span<const std::string_view> ids) {
    // A generator apart from the one for the clouds, so the dust can be reseeded without moving
    // them.
    Rng r(seed);
    for (int band = 0; band < 5; ++band) {
        float bx = r.uniform(0, 2048), by = r.uniform(100, 540);
        auto id = r.pick(ids);
        for (int i = 0; i < 9; ++i) {
            // The 0.12 slants the band: a puff 380 to the right of its middle sits about 46 lower.
            float x = bx + r.uniform(-380, 380), y = by + r.uniform(-50, 50) + (x - bx) * 0.12f;
            float rx = r.uniform(70, 200), ry = r.uniform(18, 55);
            float op = r.uniform(0.25f, 0.6f);
            float ang = r.uniform(-12, 12);
            // x may lie between -380 and 2428. Adding a tile first keeps fmod's input positive,
            // since fmod keeps the sign. This has to follow y, which needs the distance from bx
            // before folding.
            x = std::fmod(x + 2048.0f, 2048.0f);
            // The random values are drawn before this call, so a copy over the edge is identical
            // to the first shape.
            wrapped(c, x, rx, [&](float px) { c.body += ellipse(px, y, rx, ry, id, op, ang); });
        }
    }
}

constexpr std::array<std::string_view, 3> kDustIds = {"d0", "d1", "d2"};

// The sky: an opaque deep blue with broad, faint clouds and, over them, wisps of dust. One
// opaque tile, so the screen is filled once.
std::string spaceBase(std::uint32_t seed, std::uint32_t dustSeed) {
    Rng r(seed);
    Canvas c{2048, 640, "", ""};
    c.defs =
        "<linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#03061a\"/><stop offset=\"0.5\" stop-color=\"#081233\"/>"
        "<stop offset=\"1\" stop-color=\"#040820\"/></linearGradient>" +
        softGradient("c0", "#3b1d78", 0.55f) + softGradient("c1", "#0d4f78", 0.5f) +
        softGradient("c2", "#5a1658", 0.4f) + softGradient("d0", "#6a4cff", 0.5f) +
        softGradient("d1", "#23b7e0", 0.45f) + softGradient("d2", "#e0369a", 0.35f);
    // The opaque sky goes in first; clouds and then dust are added over it.
    c.body = "<rect width=\"2048\" height=\"640\" fill=\"url(#sky)\"/>";
    for (int i = 0; i < 16; ++i) {
        float x = r.uniform(0, 2048), y = r.uniform(120, 520);
        float rx = r.uniform(220, 520), ry = r.uniform(90, 200);
        // The span is spelled out because template deduction does not convert an array to one.
        auto id = r.pick(std::span<const std::string_view>(kCloudIds));
        float op = r.uniform(0.35f, 0.75f);
        wrapped(c, x, rx, [&](float px) { c.body += ellipse(px, y, rx, ry, id, op); });
    }
    dustStreaks(c, dustSeed, kDustIds);
    return c.str();
}

constexpr std::array<std::string_view, 5> kStarColours = {"#ffffff", "#cfe8ff", "#a9d8ff", "#ffe9d6", "#e8d8ff"};

// A tile of stars: `count` of them, bigger and brighter with each layer.
std::string stars(std::uint32_t seed, int layer) {
    // Layer 0 has plain dots, layer 1 dots with a halo, and other values four-pointed stars with a
    // glow. There is no backing rectangle, so the tile is transparent between stars.
    Rng r(seed);
    Canvas c{1024, 640, "", ""};
    c.defs =
        "<radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.9\"/>"
        "<stop offset=\"0.25\" stop-color=\"#bfe6ff\" stop-opacity=\"0.35\"/>"
        "<stop offset=\"1\" stop-color=\"#7fc8ff\" stop-opacity=\"0\"/></radialGradient>";
    const int count = layer == 0 ? 420 : layer == 1 ? 130 : 34;
    for (int i = 0; i < count; ++i) {
        // Centres stay 4 away from top and bottom, where tiles are not joined.
        float x = r.uniform(0, 1024), y = r.uniform(4, 636);
        auto col = r.pick(std::span<const std::string_view>(kStarColours));
        if (layer == 0) {
            float rad = r.uniform(0.6f, 1.3f), op = r.uniform(0.3f, 0.8f);
            wrapped(c, x, 2, [&](float px) {
                c.body +=
                    fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.2f}\" fill=\"{}\" opacity=\"{:.2f}\"/>", px,
                                y, rad, col, op);
            });
        } else if (layer == 1) {
            float rad = r.uniform(1.1f, 1.9f), op = r.uniform(0.55f, 0.95f);
            // The halo is four times the dot, at most 4 * 1.9 = 7.6, so a reach of 8 covers it.
            wrapped(c, x, 8, [&](float px) {
                c.body += fmt::format(
                    "<circle cx=\"{0:.1f}\" cy=\"{1:.1f}\" r=\"{2:.1f}\" fill=\"url(#g)\" opacity=\"{4:.2f}\"/>"
                    "<circle cx=\"{0:.1f}\" cy=\"{1:.1f}\" r=\"{3:.2f}\" fill=\"{5}\" opacity=\"{4:.2f}\"/>",
                    px, y, rad * 4.0f, rad, op, col);
            });
        } else {
            float rad = r.uniform(1.6f, 2.6f), len = r.uniform(9, 18);
            wrapped(c, x, len + 2, [&](float px) {
                // Two thin crossed diamonds make the spikes. With len 10 and rad 2 the flat one
                // reaches 10 to each side and is 0.7 thick either way at its middle; the upright
                // one reaches only 7.
                c.body += fmt::format(
                    "<g transform=\"translate({:.1f} {:.1f})\"><circle r=\"{:.1f}\" fill=\"url(#g)\"/>"
                    "<path d=\"M{:.1f} 0 L0 {:.1f} L{:.1f} 0 L0 {:.1f}Z\" fill=\"{}\" opacity=\"0.85\"/>"
                    "<path d=\"M0 {:.1f} L{:.1f} 0 L0 {:.1f} L{:.1f} 0Z\" fill=\"{}\" opacity=\"0.85\"/>"
                    "<circle r=\"{:.1f}\" fill=\"#ffffff\"/></g>",
                    px, y, rad * 5, -len, rad * 0.35f, len, -rad * 0.35f, col, -len * 0.7f, rad * 0.35f, len * 0.7f,
                    -rad * 0.35f, col, rad);
            });
        }
    }
    return c.str();
}

// Three SVG colours for one picture. They are views that own nothing; the table below passes
// string literals, which live as long as the program.
struct Palette {
    std::string_view a, b, c;
};

// A drifting cloud of gas with a few embedded stars; it fades to nothing at its rim.
std::string nebula(std::uint32_t seed, Palette p) {
    Rng r(seed);
    Canvas c{384, 384, "", ""};
    c.defs = softGradient("c0", p.a, 0.4f) + softGradient("c1", p.b, 0.36f) + softGradient("c2", p.c, 0.45f) +
             "<radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ffffff\"/>"
             "<stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/></radialGradient>";
    for (int i = 0; i < 70; ++i) {
        // A full turn in radians, and a distance up to 130. Multiplying two draws crowds the puffs
        // towards the middle, which thins the cloud outwards.
        float ang = r.uniform(0, 6.283f), dist = r.uniform(0, 1) * r.uniform(0.3f, 1) * 130;
        // Wider than tall: the farthest centres lie 156 to the side but 104 up or down.
        float x = 192 + std::cos(ang) * dist * 1.2f, y = 192 + std::sin(ang) * dist * 0.8f;
        // Puffs shrink outwards, to about 41 % of their size at distance 130.
        float rad = r.uniform(26, 70) * (1.0f - dist / 220.0f);
        // Of the 70 puffs, 14 take c2 and the rest split evenly between c0 and c1.
        auto id = i % 5 == 0 ? std::string_view("c2") : i % 2 ? std::string_view("c0") : std::string_view("c1");
        c.body += ellipse(x, y, rad * r.uniform(1.0f, 1.8f), rad, id, r.uniform(0.15f, 0.45f), r.uniform(0, 180));
    }
    for (int i = 0; i < 6; ++i) {
        float x = r.uniform(120, 264), y = r.uniform(130, 254);
        c.body += ellipse(x, y, r.uniform(50, 90), r.uniform(10, 18), "c2", r.uniform(0.15f, 0.3f), r.uniform(-40, 40));
    }
    for (int i = 0; i < 14; ++i) {
        float x = r.uniform(80, 304), y = r.uniform(100, 284), rad = r.uniform(1.5f, 4.0f);
        c.body += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\" fill=\"url(#g)\"/>", x, y, rad);
    }
    return c.str();
}

// A spiral galaxy seen at a slant: a warm core and two arms of bluish clouds.
std::string galaxy(std::uint32_t seed, Palette p, int arms, float tilt) {
    // The galaxy is built face on around the origin, then turned, flattened and moved into the
    // tile at the end.
    Rng r(seed);
    Canvas c{384, 384, "", ""};
    c.defs = softGradient("c0", p.a, 0.6f) + softGradient("c1", p.b, 0.55f) + softGradient("core", p.c, 1.0f) +
             softGradient("hot", "#fffbe8", 1.0f);
    std::string g;
    g += "<ellipse cx=\"0\" cy=\"0\" rx=\"150\" ry=\"150\" fill=\"url(#c1)\" opacity=\"0.35\"/>";
    for (int arm = 0; arm < arms; ++arm) {
        // Arms start evenly spaced: two arms at 0 and about 3.14 radians.
        float base = arm * 6.283f / arms;
        for (int i = 0; i < 34; ++i) {
            float t = static_cast<float>(i) / 34.0f;
            // The angle grows with the distance from the core, which bends the arm into a spiral
            // of roughly two thirds of a turn.
            float ang = base + t * 4.2f + r.uniform(-0.15f, 0.15f);
            float dist = 14 + t * 150;
            float x = std::cos(ang) * dist, y = std::sin(ang) * dist;
            float rad = (22 - 12 * t) * r.uniform(0.7f, 1.3f);
            // Puffs get smaller and fainter outwards. 57.3 turns radians into degrees, and the
            // extra 90 lays the long side across the radius, so puffs follow the arm.
            g += ellipse(x, y, rad * 1.5f, rad, i % 3 ? "c0" : "c1", r.uniform(0.4f, 0.8f) * (1.0f - 0.5f * t),
                         ang * 57.3f + 90);
            if (i % 2 == 0)
                g += fmt::format(
                    "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\" fill=\"#ffffff\" opacity=\"{:.2f}\"/>",
                    x + r.uniform(-8, 8), y + r.uniform(-8, 8), r.uniform(0.8f, 1.8f), r.uniform(0.5f, 0.9f));
        }
    }
    // Added after the arms, so the core covers their inner ends.
    g += "<circle r=\"60\" fill=\"url(#core)\"/><circle r=\"22\" fill=\"url(#hot)\"/>";
    // SVG applies these from right to left: turn by 20 degrees, flatten to `tilt` of the height,
    // then move to the tile's centre. Turning last would tip the flattened disc itself.
    c.body = fmt::format("<g transform=\"translate(192 192) scale(1 {:.2f}) rotate(20)\">{}</g>", tilt, g);
    return c.str();
}

// Holds the painter as a call and not as finished text, so a picture is made only when asked for.
struct Entry {
    std::string_view name;
    std::function<std::string()> draw;
};

// The table is built on the first call and kept. Its size, 10, is repeated in proceduralNames; the
// two have to change together when a picture is added.
const std::array<Entry, 10>& entries() {
    static const std::array<Entry, 10> all = {{
        {"bg_space0", [] { return spaceBase(101, 202); }},
        {"bg_stars0", [] { return stars(303, 0); }},
        {"bg_stars1", [] { return stars(404, 1); }},
        {"bg_stars2", [] { return stars(505, 2); }},
        {"deco_nebula0",
         [] {
             return nebula(606, {"#c2379e", "#6a34d8", "#ff7ac8"});
         }},
        {"deco_nebula1",
         [] {
             return nebula(707, {"#1f8fc8", "#2a4fd0", "#7ef0ff"});
         }},
        {"deco_nebula2",
         [] {
             return nebula(808, {"#d8562a", "#a3206a", "#ffb36a"});
         }},
        {"deco_galaxy0",
         [] {
             return galaxy(909, {"#8fb8ff", "#5a48c8", "#ffd9a0"}, 2, 0.55f);
         }},
        {"deco_galaxy1",
         [] {
             return galaxy(1010, {"#d69cff", "#7a3ab8", "#ffe6c0"}, 3, 0.8f);
         }},
        {"deco_galaxy2",
         [] {
             return galaxy(1111, {"#7fe6ff", "#2f6fb8", "#fff2d0"}, 2, 0.35f);
         }},
    }};
    return all;
}

}  // namespace

// Lists the names in table order. The array is static because the caller gets a span, which would
// dangle over a local one.
std::span<const std::string_view> proceduralNames() {
    static const auto names = [] {
        std::array<std::string_view, 10> n{};
        for (std::size_t i = 0; i < n.size(); ++i) n[i] = entries()[i].name;
        return n;
    }();
    return names;
}

// Needs the exact name and gives nullopt for an unknown one. The text is drawn anew on each call,
// not cached.
std::optional<std::string> proceduralSvg(std::string_view name) {
    for (const Entry& e : entries())
        if (e.name == name) return e.draw();
    return std::nullopt;
}

}  // namespace tools
