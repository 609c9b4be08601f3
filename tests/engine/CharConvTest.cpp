// The portable number conversions stand in for the standard ones where the library lacks them
// (the web build): here, where both exist, they must read and write exactly the same.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/CharConv.h"

namespace {

// Runs the portable conversions and the standard ones on the same input and demands the same
// outcome. Reading is compared by error code, stopping point and value; writing by the characters
// produced. Each table goes through a template once for float and once for double, since range
// limits and shortest texts differ between them. The last two tests use the portable functions
// alone, for a buffer that is too short and for a round trip.
struct Read {
    std::string_view text;
    std::chars_format format;
};

// Many entries are there for where reading stops or fails. "3.0,2,4" ends at the comma, "2e" reads
// 2 and leaves the e, and "1e3" in fixed format reads only the 1. "12" fails in scientific format,
// which requires an exponent, and a leading plus or space is refused. "3.4e39" is too large for a
// float but fits a double.
const Read kReads[] = {
    {"0", std::chars_format::general},
    {"-0", std::chars_format::general},
    {"1.5", std::chars_format::general},
    {"-2.25", std::chars_format::general},
    {".5", std::chars_format::general},
    {"5.", std::chars_format::general},
    {"3.0,2,4", std::chars_format::general},
    {"1e3", std::chars_format::general},
    {"1E-3x", std::chars_format::general},
    {"2e", std::chars_format::general},
    {"2e+", std::chars_format::general},
    {"1e3", std::chars_format::fixed},
    {"1.25e2", std::chars_format::scientific},
    {"12", std::chars_format::scientific},
    {"0.1", std::chars_format::fixed},
    {"123456789012345678901234567890", std::chars_format::general},
    {"inf", std::chars_format::general},
    {"-Infinity!", std::chars_format::general},
    {"infin", std::chars_format::general},
    {"nan", std::chars_format::general},
    {"nan(x1)", std::chars_format::general},
    {"nan(", std::chars_format::general},
    {"", std::chars_format::general},
    {".", std::chars_format::general},
    {"-", std::chars_format::general},
    {"+1", std::chars_format::general},
    {" 1", std::chars_format::general},
    {"abc", std::chars_format::general},
    {"0x10", std::chars_format::general},
    {"1e400", std::chars_format::general},
    {"1e-400", std::chars_format::general},
    {"3.4e39", std::chars_format::general},
    {"0.000000000000000000000000000000000000000000000000000000000000000000000001", std::chars_format::general},
};

template <class Real>
void expectSameRead(const Read& r) {
    SCOPED_TRACE(std::string(r.text));
    const char* first = r.text.data();
    const char* last = first + r.text.size();
    // Both results start from the same value, so when a read fails and leaves its output alone,
    // the final comparison still holds.
    Real standard = 7, portable = 7;
    const auto want = std::from_chars(first, last, standard, r.format);
    const auto got = engine::detail::fromCharsPortable(first, last, portable, r.format);
    EXPECT_EQ(got.ec, want.ec);
    // Compares how many characters were consumed, which matters to callers that go on reading
    // after the number.
    EXPECT_EQ(got.ptr - first, want.ptr - first);
    // NaN is unequal even to itself, so it needs its own check.
    if (std::isnan(standard)) EXPECT_TRUE(std::isnan(portable));
    else EXPECT_EQ(portable, standard);
}

TEST(CharConvTest, PortableReadingMatchesTheStandardLibrary) {
    for (const Read& r : kReads) {
        expectSameRead<float>(r);
        expectSameRead<double>(r);
    }
}

template <class Real>
void expectSameText(Real value) {
    std::array<char, 64> a{}, b{};
    const auto want = std::to_chars(a.data(), a.data() + a.size(), value);
    const auto got = engine::detail::toCharsPortable(b.data(), b.data() + b.size(), value);
    // Neither function writes a terminating zero, so the text ends at the returned pointer. The
    // standard result is the expected value.
    EXPECT_EQ(std::string(b.data(), got.ptr), std::string(a.data(), want.ptr));
}

TEST(CharConvTest, PortableWritingMatchesTheStandardLibrary) {
    // Without a format, the standard picks the shorter of fixed and scientific notation, and fixed
    // on a tie. So 0.001 stays "0.001", as long as "1e-03", while 1e-5 becomes "1e-05". The
    // extremes include 5e-324, the smallest double above zero.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             0.1,
                             2.5,
                             -3.75,
                             100.0,
                             1e15,
                             1e16,
                             1e21,
                             123456789.0,
                             1e-5,
                             1.0 / 3.0,
                             6.02214076e23,
                             1e22,
                             5e-324,
                             1.5e300,
                             0.001,
                             1234.5,
                             1e-7,
                             9.999999e15,
                             4.2e-101,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        SCOPED_TRACE(v);
        expectSameText(v);
        // A float needs fewer digits to be told from its neighbours: a third is 0.3333333333333333
        // as a double but 0.33333334 as a float.
        expectSameText(static_cast<float>(v));
    }
}

TEST(CharConvTest, PortableWritingReportsAShortBuffer) {
    // Four characters cannot hold the digits of a third. The result must then be the error
    // together with the end of the buffer, as the standard function reports it.
    std::array<char, 4> small{};
    const auto r = engine::detail::toCharsPortable(small.data(), small.data() + small.size(), 1.0 / 3.0);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, small.data() + small.size());
}

TEST(CharConvTest, TextWrittenReadsBackToTheSameValue) {
    // Covers the edges of float: 16777216 is 2 to the 24th, 3.4e38 lies just under the maximum,
    // and 1e-38 is below the smallest normal value.
    for (float v : {0.1f, 1.0f / 3.0f, 16777216.0f, 3.4e38f, 1e-38f}) {
        std::array<char, 32> text{};
        const auto w = engine::detail::toCharsPortable(text.data(), text.data() + text.size(), v);
        // None of the values is 0, so a read that stored nothing would be noticed.
        float back = 0;
        engine::detail::fromCharsPortable(text.data(), w.ptr, back, std::chars_format::general);
        EXPECT_EQ(back, v);
    }
}

}  // namespace
