#pragma once
/// Numbers to and from text the way <charconv> does it, for every type the game reads or writes.
///
/// `fromChars` and `toChars` take and give exactly what std::from_chars and std::to_chars do:
/// no leading blanks or '+', the "C" decimal point, the shortest text that reads back to the
/// same value. Integers always go to the standard functions. Floating-point numbers do too
/// where the standard library has them; the web toolchain's library has not, and there the
/// portable versions below stand in.

#include <charconv>
#include <system_error>
#include <type_traits>

namespace engine {

namespace detail {
/// Reads the longest number of the `format` at `first`, as std::from_chars does. A value too
/// large or too small for the type gives result_out_of_range and leaves `value` as it was.
/// Hexadecimal is not read (no caller writes it).
std::from_chars_result fromCharsPortable(const char* first, const char* last, float& value, std::chars_format format);
std::from_chars_result fromCharsPortable(const char* first, const char* last, double& value, std::chars_format format);
/// Writes the shortest text that reads back to `value`; value_too_large when it does not fit.
std::to_chars_result toCharsPortable(char* first, char* last, float value);
std::to_chars_result toCharsPortable(char* first, char* last, double value);
}  // namespace detail

#if defined(__EMSCRIPTEN__)
inline constexpr bool kStandardFloatCharConv = false;
#else
inline constexpr bool kStandardFloatCharConv = true;
#endif

/// std::from_chars for integers (in `base`).
template <class Int>
requires std::is_integral_v<Int> std::from_chars_result fromChars(const char* first, const char* last, Int& value,
                                                                  int base = 10) {
    return std::from_chars(first, last, value, base);
}

/// std::from_chars for float and double.
template <class Real>
requires std::is_floating_point_v<Real> std::from_chars_result fromChars(
    const char* first, const char* last, Real& value, std::chars_format format = std::chars_format::general) {
    if constexpr (kStandardFloatCharConv) return std::from_chars(first, last, value, format);
    else return detail::fromCharsPortable(first, last, value, format);
}

/// std::to_chars (shortest form) for integers, float and double.
template <class Number>
requires std::is_arithmetic_v<Number> std::to_chars_result toChars(char* first, char* last, Number value) {
    if constexpr (std::is_integral_v<Number> || kStandardFloatCharConv) return std::to_chars(first, last, value);
    else return detail::toCharsPortable(first, last, value);
}

}  // namespace engine
