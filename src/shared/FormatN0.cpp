/*
 * Turns a number into grouped text in two stages: the value is first brought to a 64-bit whole
 * number, then its digits are written backwards with separators and the text is reversed. The
 * one-argument form reads the player's locale on its first call and keeps it.
 */
#include "src/shared/FormatN0.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <stdexcept>

std::locale numberLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::string formatN0(double value) {
    static const std::locale player = numberLocale();
    return formatN0(value, player);
}

std::string formatN0(double value, const std::locale& locale) {
    if (!std::isfinite(value)) value = 0.0;
    constexpr double kLimit = 9.0e18;  // inside the range of a 64-bit integer
    // The clamp keeps both the cast and the later negation within 64 bits. A value such as -0.4
    // becomes whole 0 and so gets no minus sign.
    value = std::clamp(std::round(value), -kLimit, kLimit);
    const std::int64_t whole = static_cast<std::int64_t>(value);
    std::uint64_t magnitude = whole < 0 ? static_cast<std::uint64_t>(-whole) : static_cast<std::uint64_t>(whole);

    const auto& punct = std::use_facet<std::numpunct<char>>(locale);
    std::string grouping = punct.grouping();
    char separator = punct.thousands_sep();
    if (grouping.empty() || grouping[0] <= 0 || grouping[0] == std::numeric_limits<char>::max()) {
        grouping.assign(1, 3);
        separator = ',';
    }

    // Digits from the right, a separator after each full group; the last group size repeats.
    std::string reversed;
    std::size_t groupIndex = 0;
    int inGroup = 0;
    do {
        const int size = grouping[std::min(groupIndex, grouping.size() - 1)];
        // Tested before the next digit is added, so a separator needs a digit to its left: 123456
        // builds "654,321" and ends there, while 1234567 goes on to "765,432,1".
        if (size > 0 && inGroup == size) {
            reversed.push_back(separator);
            inGroup = 0;
            if (groupIndex + 1 < grouping.size()) ++groupIndex;
        }
        reversed.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++inGroup;
    } while (magnitude > 0);
    if (whole < 0) reversed.push_back('-');
    return {reversed.rbegin(), reversed.rend()};
}
