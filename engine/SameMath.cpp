// The game's own sine, cosine, arc tangent, exponentials and logarithm: IEEE double arithmetic
// only, so every build computes the same bits (see SameMath.h). No <cmath> here: its
// declarations of the C functions defined at the end would clash with theirs.

#include "engine/SameMath.h"

#include <cstdint>
#include <limits>

namespace engine::same {

namespace {

/// The bits of a value as another type (the web toolchain's library has no std::bit_cast).
template <class To, class From>
constexpr To bitCast(From from) {
    return __builtin_bit_cast(To, from);
}

int leadingZeros(std::uint64_t v) { return v ? __builtin_clzll(v) : 64; }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

constexpr double kPio2 = 0x1.921fb54442d18p+0;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts: the first two short enough that k times them is exact for k < 2^25.
constexpr double kPio2Part1 = 0x1.921fb54000000p+0;
constexpr double kPio2Part2 = 0x1.10b4610000000p-30;
constexpr double kPio2Part3 = 0x1.a62633145c06ep-58;
/// The bits of 2/pi after the point, for reducing angles too large for the parts above.
constexpr std::uint64_t kTwoOverPiBits[] = {0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041,
                                            0xfe5163abdebbc561, 0xb7246e3a424dd2e0, 0x06492eea09d1921c};
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kLn2Hi = 0x1.62e42fee00000p-1;  // 32 bits: k times it is exact
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kLog2e = 0x1.71547652b82fep+0;
/// atan(k/8) for k = 0..8.
constexpr double kAtanEighths[] = {0.0,
                                   0x1.fd5ba9aac2f6ep-4,
                                   0x1.f5b75f92c80ddp-3,
                                   0x1.6f61941e4def1p-2,
                                   0x1.dac670561bb4fp-2,
                                   0x1.1e00babdefeb4p-1,
                                   0x1.4978fa3269ee1p-1,
                                   0x1.700a7c5784634p-1,
                                   0x1.921fb54442d18p-1};

// Series coefficients, worked out by the compiler in IEEE arithmetic (the same in every build).
template <int N>
struct Coefficients {
    double c[N];
};
/// (-1)^k / (2k+1)! and (-1)^k / (2k)!, k = 1..N.
constexpr Coefficients<9> kSinTerms = [] {
    Coefficients<9> t{};
    double f = 1.0;
    for (int k = 1; k <= 9; ++k) {
        f /= static_cast<double>((2 * k) * (2 * k + 1));
        t.c[k - 1] = k % 2 ? -f : f;
    }
    return t;
}();
constexpr Coefficients<9> kCosTerms = [] {
    Coefficients<9> t{};
    double f = 1.0;
    for (int k = 1; k <= 9; ++k) {
        f /= static_cast<double>((2 * k - 1) * (2 * k));
        t.c[k - 1] = k % 2 ? -f : f;
    }
    return t;
}();
/// 1 / n!, n = 1..15.
constexpr Coefficients<15> kExpTerms = [] {
    Coefficients<15> t{};
    double f = 1.0;
    for (int n = 1; n <= 15; ++n) {
        f /= static_cast<double>(n);
        t.c[n - 1] = f;
    }
    return t;
}();
/// 1 / (2k+1), k = 1..12: atanh's series, and atan's with alternating signs.
constexpr Coefficients<12> kOddInverse = [] {
    Coefficients<12> t{};
    for (int k = 1; k <= 12; ++k) t.c[k - 1] = 1.0 / static_cast<double>(2 * k + 1);
    return t;
}();

/// sin(r) and cos(r) for |r| up to a little over pi/4 (Taylor series: the error is far below
/// a double's last bit there).
double sinNear(double r) {
    const double r2 = r * r;
    double p = kSinTerms.c[8];
    for (int k = 7; k >= 0; --k) p = kSinTerms.c[k] + r2 * p;
    return r + r * r2 * p;
}
double cosNear(double r) {
    const double r2 = r * r;
    double p = kCosTerms.c[8];
    for (int k = 7; k >= 0; --k) p = kCosTerms.c[k] + r2 * p;
    return 1.0 + r2 * p;
}

/// 2^k as a double, k within the normal range.
double powerOfTwo(int k) { return bitCast<double>(static_cast<std::uint64_t>(k + 1023) << 52); }

int nearestInt(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

/// `a` (not negative, finite) as n * pi/2 + r with |r| <= about pi/4; returns n mod 4.
int reduce(float a, double& r) {
    const std::uint32_t bits = bitCast<std::uint32_t>(a);
    const int exponent = static_cast<int>(bits >> 23) - 127;
    if (a <= 0x1.921fb6p-1f) {  // pi/4 and below
        r = a;
        return 0;
    }
    if (exponent < 25) {
        // Cody and Waite: the first two products and differences are exact.
        const int k = nearestInt(a * kTwoOverPi);
        const double kd = k;
        r = ((a - kd * kPio2Part1) - kd * kPio2Part2) - kd * kPio2Part3;
        return k & 3;
    }
    // Payne and Hanek: a = m 2^e exactly; only the bits of 2/pi that reach the quadrant and the
    // fraction of a * 2/pi matter, so 128 of them from the right place are multiplied in full.
    const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
    const int skip = exponent - 23 - 2;  // bits of 2/pi whose products are multiples of 4
    const int word = skip / 64, shift = skip % 64;
    auto at = [&](int i) {
        const std::uint64_t hi = kTwoOverPiBits[word + i] << shift;
        return shift == 0 ? hi : hi | (kTwoOverPiBits[word + i + 1] >> (64 - shift));
    };
    const unsigned __int128 window = (static_cast<unsigned __int128>(at(0)) << 64) | at(1);
    const unsigned __int128 product = window * m;  // mod 2^128: the quadrant in the top two bits
    int n = static_cast<int>(product >> 126);
    unsigned __int128 fraction = product << 2;
    bool negative = false;
    if (fraction >> 127) {  // half a quadrant or more: round to the next one
        ++n;
        fraction = ~fraction + 1;
        negative = true;
    }
    if (fraction == 0) {
        r = 0.0;
        return n & 3;
    }
    const auto high = static_cast<std::uint64_t>(fraction >> 64);
    const int lead = high ? leadingZeros(high) : 64 + leadingZeros(static_cast<std::uint64_t>(fraction));
    const auto top = static_cast<std::uint64_t>((fraction << lead) >> 64);
    r = static_cast<double>(top) * powerOfTwo(-64 - lead) * kPio2;
    if (negative) r = -r;
    return n & 3;
}

/// atan(t) for t from 0 to infinity.
double atanOf(double t) {
    const bool inverted = t > 1.0;
    if (inverted) t = 1.0 / t;
    const int k = static_cast<int>(t * 8.0 + 0.5);
    const double c = k / 8.0;
    const double u = (t - c) / (1.0 + t * c);  // |u| <= 1/16
    const double u2 = u * u;
    double p = kOddInverse.c[9];
    for (int i = 8; i >= 0; --i) p = (i % 2 ? kOddInverse.c[i] : -kOddInverse.c[i]) + u2 * p;
    const double a = kAtanEighths[k] + (u + u * u2 * p);
    return inverted ? kPio2 - a : a;
}

/// e^r for |r| up to about 0.35.
double expNear(double r) {
    double p = kExpTerms.c[14];
    for (int n = 13; n >= 0; --n) p = kExpTerms.c[n] + r * p;
    return 1.0 + r * p;
}

}  // namespace

void sincos(float radians, float& sine, float& cosine) {
    if (radians == 0.0f) {
        // Most objects never turn: the series' own result for either zero, at once.
        sine = radians;
        cosine = 1.0f;
        return;
    }
    if (!(radians - radians == 0.0f)) {  // infinity or NaN
        sine = cosine = kNaN;
        return;
    }
    const bool negative = bitCast<std::uint32_t>(radians) >> 31;
    double r = 0.0;
    const int n = reduce(negative ? -radians : radians, r);
    const double s = sinNear(r), c = cosNear(r);
    double sv = 0, cv = 0;
    switch (n) {
    case 0: sv = s, cv = c; break;
    case 1: sv = c, cv = -s; break;
    case 2: sv = -s, cv = -c; break;
    default: sv = -c, cv = s; break;
    }
    sine = static_cast<float>(negative ? -sv : sv);
    cosine = static_cast<float>(cv);
}

float sin(float radians) {
    float s = 0, c = 0;
    sincos(radians, s, c);
    return s;
}

float cos(float radians) {
    float s = 0, c = 0;
    sincos(radians, s, c);
    return c;
}

float atan2(float y, float x) {
    if (y != y || x != x) return kNaN;
    const bool yNegative = bitCast<std::uint32_t>(y) >> 31;
    const bool xNegative = bitCast<std::uint32_t>(x) >> 31;
    const double ay = yNegative ? -static_cast<double>(y) : y;
    const double ax = xNegative ? -static_cast<double>(x) : x;
    double a = 0.0;
    if (ay == 0.0) a = xNegative ? kPi : 0.0;
    else if (ax == 0.0) a = kPio2;
    else if (ay == kInf) a = ax == kInf ? (xNegative ? 3.0 * kPio2 / 2.0 : kPio2 / 2.0) : kPio2;
    else if (ax == kInf) a = xNegative ? kPi : 0.0;
    else {
        a = atanOf(ay / ax);
        if (xNegative) a = kPi - a;
    }
    const float v = static_cast<float>(a);
    return yNegative ? -v : v;
}

float exp(float x) {
    if (x != x) return kNaN;
    if (x > 89.0f) return kInf;
    if (x < -104.0f) return 0.0f;
    const int k = nearestInt(x * kLog2e);
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    return static_cast<float>(expNear(r) * powerOfTwo(k));
}

float exp2(float x) {
    if (x != x) return kNaN;
    if (x > 129.0f) return kInf;
    if (x < -151.0f) return 0.0f;
    const int k = nearestInt(x);
    const double r = (static_cast<double>(x) - k) * kLn2;
    return static_cast<float>(expNear(r) * powerOfTwo(k));
}

float log2(float x) {
    if (x != x || x < 0.0f) return kNaN;
    if (x == 0.0f) return -kInf;
    if (x == kInf) return kInf;
    std::uint32_t bits = bitCast<std::uint32_t>(x);
    int e = 0;
    if ((bits >> 23) == 0) {  // subnormal: make it normal first
        bits = bitCast<std::uint32_t>(x * 0x1p24f);
        e = -24;
    }
    e += static_cast<int>(bits >> 23) - 127;
    double m = bitCast<float>((bits & 0x7fffffu) | 0x3f800000u);
    if (m > 0x1.6a09e667f3bcdp+0) {  // above sqrt(2): keep m near 1
        m *= 0.5;
        ++e;
    }
    // ln m = 2 atanh s, s = (m - 1) / (m + 1), |s| <= 0.172
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double p = kOddInverse.c[11];
    for (int i = 10; i >= 0; --i) p = kOddInverse.c[i] + s2 * p;
    const double ln = 2.0 * (s + s * s2 * p);
    return static_cast<float>(e + ln * kLog2e);
}

}  // namespace engine::same

// The C library's names for the functions Box2D calls (its header's inline rotations included):
// defined here, they take the place of glibc's in the native build (the executable's symbols
// come first for the dynamic linker) and of musl's in the browser's static link.
extern "C" {
float sinf(float x) { return engine::same::sin(x); }
float cosf(float x) { return engine::same::cos(x); }
void sincosf(float x, float* s, float* c) { engine::same::sincos(x, *s, *c); }
float atan2f(float y, float x) { return engine::same::atan2(y, x); }
float expf(float x) { return engine::same::exp(x); }
}
