// Prints the results of the math the simulation uses, one a line, over edge inputs and a
// fixed set of random ones: the engine's own sine, cosine, arc tangent, exponentials and
// logarithm, rotations, numbers to and from text, the random generator's draws, and Box2D's
// rotated boxes. Every build must print the same table, bit for bit; the browser build's is
// run under node and compared with the native one's.
//   math_table [N]     N random inputs per function (default 4000)

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/CharConv.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/SameMath.h"

namespace {

using engine::Random;

template <class To, class From>
To bitCast(From from) {
    return __builtin_bit_cast(To, from);
}

/// A float as its bits; every NaN as "nan" (the builds' processors make NaNs of other signs).
std::string bits(float v) {
    if (v != v) return "nan";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", bitCast<std::uint32_t>(v));
    return buf;
}

float fromBits(std::uint32_t b) { return bitCast<float>(b); }

std::vector<float> edges() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> e = {0.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            inf,
                            -inf,
                            std::numeric_limits<float>::quiet_NaN(),
                            1.0f,
                            -1.0f,
                            0.5f,
                            2.0f,
                            1e-8f,
                            1e-30f,
                            88.72283f,
                            88.72284f,
                            -87.33654f,
                            -103.97208f,
                            -104.0f,
                            127.99999f,
                            128.0f,
                            -149.0f,
                            -150.0f,
                            1e6f,
                            1e10f,
                            1e20f,
                            1e38f};
    // Around every multiple of pi/4 up to 64 of them, where reduction is hardest; degrees the
    // game turns by, as radians.
    for (int k = 1; k <= 64; ++k) {
        const float m = static_cast<float>(k) * 0.78539816f;
        const std::uint32_t b = bitCast<std::uint32_t>(m);
        for (int d = -2; d <= 2; ++d) e.push_back(fromBits(b + static_cast<std::uint32_t>(d)));
    }
    for (int deg = -720; deg <= 720; deg += 15) e.push_back(static_cast<float>(deg) * engine::kDegToRad);
    // Floats close to multiples of pi/2 found by their hard cases' look (large exponents).
    for (std::uint32_t b : {0x4b800000u, 0x4c000000u, 0x5a000000u, 0x6c8c7d31u, 0x7e8d6f35u, 0x7f7fffffu})
        e.push_back(fromBits(b));
    return e;
}

/// `n` inputs: raw bit patterns (every exponent), and reals of the sizes the game uses.
std::vector<float> randoms(Random& r, int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) {
        if (i % 3 == 0) v.push_back(fromBits(r.nextU32()));
        else if (i % 3 == 1) v.push_back(r.range(-1000.0f, 1000.0f));
        else v.push_back(r.range(-8.0f, 8.0f));
    }
    return v;
}

void unary(const char* name, float (*fn)(float), const std::vector<float>& in) {
    for (float x : in) std::printf("%s %s %s\n", name, bits(x).c_str(), bits(fn(x)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4000;
    Random r(20270102);
    std::vector<float> in = edges();
    const std::vector<float> more = randoms(r, n);
    in.insert(in.end(), more.begin(), more.end());

    unary("sin", engine::same::sin, in);
    unary("cos", engine::same::cos, in);
    unary("exp", engine::same::exp, in);
    unary("exp2", engine::same::exp2, in);
    unary("log2", engine::same::log2, in);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const float y = in[i], x = in[(i * 7 + 3) % in.size()];
        std::printf("atan2 %s %s %s\n", bits(y).c_str(), bits(x).c_str(), bits(engine::same::atan2(y, x)).c_str());
    }
    for (float y : {0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::infinity()})
        for (float x : {0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()})
            std::printf("atan2 %s %s %s\n", bits(y).c_str(), bits(x).c_str(), bits(engine::same::atan2(y, x)).c_str());

    // Rotations as the game makes them (degrees), and Box2D's rotations and rotated boxes.
    for (int i = 0; i < n / 4; ++i) {
        const engine::Vec2 v{r.range(-5.0f, 5.0f), r.range(-5.0f, 5.0f)};
        const float deg = r.range(-1080.0f, 1080.0f);
        const engine::Vec2 w = engine::rotate(v, deg);
        std::printf("rotate %s %s %s %s %s\n", bits(v.x).c_str(), bits(v.y).c_str(), bits(deg).c_str(),
                    bits(w.x).c_str(), bits(w.y).c_str());
        const b2Rot q(deg * engine::kDegToRad);
        std::printf("b2Rot %s %s %s\n", bits(deg).c_str(), bits(q.s).c_str(), bits(q.c).c_str());
        b2PolygonShape box;
        box.SetAsBox(0.5f + std::abs(v.x), 0.25f + std::abs(v.y), b2Vec2(v.y, v.x), deg * engine::kDegToRad);
        std::printf("b2Box %s", bits(deg).c_str());
        for (int k = 0; k < box.m_count; ++k)
            std::printf(" %s,%s", bits(box.m_vertices[k].x).c_str(), bits(box.m_vertices[k].y).c_str());
        std::printf("\n");
    }

    // Numbers to text and back, as replays and traces write and read them.
    for (float x : in) {
        char buf[64];
        const auto put = engine::toChars(buf, buf + sizeof buf, x);
        const std::string text(buf, put.ptr);
        float back = 0;
        engine::fromChars(text.data(), text.data() + text.size(), back);
        std::printf("text %s %s %s\n", bits(x).c_str(), text.c_str(), bits(back).c_str());
    }
    for (const char* t : {"0.1", "1e-45", "7e-46", "3.4028235e38", "3.4028236e38", "1.00000005960464477539",
                          "1.0000000596046447753907", "0.3333333333333333333333333", "16777217", "-0", "1e39",
                          "2.5e-38", "0.000000000000000000000000000000000000011754942"}) {
        float v = 0;
        const std::string s = t;
        const auto got = engine::fromChars(s.data(), s.data() + s.size(), v);
        const char* outcome = got.ec == std::errc{}                      ? "ok"
                              : got.ec == std::errc::result_out_of_range ? "out-of-range"
                                                                         : "invalid";
        std::printf("read %s %s %s\n", t, bits(v).c_str(), outcome);
    }

    // The generator's draws the game makes.
    Random g(7);
    for (int i = 0; i < n / 4; ++i) {
        // One draw a statement: the order of a call's arguments is the compiler's (GCC and
        // clang differ), and so would the draws be.
        const engine::Vec3 p = g.insideUnitSphere();
        const int whole = g.range(-3, 9);
        const float real = g.range(-2.5f, 7.25f);
        const float unit = g.value();
        std::printf("random %d %s %s %s %s %s\n", whole, bits(real).c_str(), bits(unit).c_str(), bits(p.x).c_str(),
                    bits(p.y).c_str(), bits(p.z).c_str());
    }
    return 0;
}
