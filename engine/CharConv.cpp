#include "engine/CharConv.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine::detail {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Whether [p, last) starts with `word`, ignoring case (`word` is lower case).
bool startsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last) return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

/// The end of the number at `first` in the grammar of std::from_chars, or nullptr if there is none.
const char* numberEnd(const char* first, const char* last, std::chars_format format) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (startsWithWord(p, last, "inf")) return startsWithWord(p, last, "infinity") ? p + 8 : p + 3;
    if (startsWithWord(p, last, "nan")) {
        const char* q = p + 3;
        if (q == last || *q != '(') return q;
        const char* r = q + 1;
        while (r != last && (isDigit(*r) || *r == '_' || (*r >= 'a' && *r <= 'z') || (*r >= 'A' && *r <= 'Z'))) ++r;
        return r != last && *r == ')' ? r + 1 : q;
    }
    int digits = 0;
    while (p != last && isDigit(*p)) ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return nullptr;
    const bool exponentAllowed = (format & std::chars_format::scientific) == std::chars_format::scientific;
    const bool exponentNeeded = exponentAllowed && (format & std::chars_format::fixed) != std::chars_format::fixed;
    if (exponentAllowed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            return q;
        }
    }
    return exponentNeeded ? nullptr : p;
}

template <class Real>
std::from_chars_result parse(const char* first, const char* last, Real& value, std::chars_format format) {
    const char* end = numberEnd(first, last, format);
    if (!end) return {first, std::errc::invalid_argument};
    // strtod wants a terminated string; numbers the game reads are short.
    const std::size_t n = static_cast<std::size_t>(end - first);
    char small[64];
    std::string large;
    char* text = small;
    if (n >= sizeof small) {
        large.assign(first, n);
        text = large.data();
    } else {
        std::memcpy(small, first, n);
        small[n] = '\0';
    }
    errno = 0;
    char* stop = nullptr;
    Real parsed;
    if constexpr (std::is_same_v<Real, float>) parsed = std::strtof(text, &stop);
    else parsed = std::strtod(text, &stop);
    // strtod flags subnormal results too; only a value lost to infinity or zero is out of range.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {end, std::errc::result_out_of_range};
    if (stop != text + n) return {first, std::errc::invalid_argument};
    value = parsed;
    return {end, std::errc{}};
}

/// Writes `text` to [first, last) or reports that it does not fit.
std::to_chars_result put(char* first, char* last, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc{}};
}

template <class Real>
std::to_chars_result format(char* first, char* last, Real value) {
    // fmt finds the shortest digits that read back to the value; the layout is then the one
    // std::to_chars picks: plain or with an exponent, whichever is shorter (plain on a tie).
    char buffer[64];
    const auto shortest = fmt::format_to_n(buffer, sizeof buffer, "{}", value);
    std::string_view text(buffer, std::min(shortest.size, sizeof buffer));
    if (!std::isfinite(value)) return put(first, last, text);

    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    // The shortest digits and the power of ten of the first one, from either layout fmt chose.
    std::string digits;
    int exponent = 0;
    if (const std::size_t e = text.find('e'); e != std::string_view::npos) {
        for (char c : text.substr(0, e))
            if (c != '.') digits += c;
        fromChars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    } else {
        const std::size_t point = std::min(text.find('.'), text.size());
        for (char c : text)
            if (c != '.') digits += c;
        exponent = static_cast<int>(point) - 1;
        const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size() - 1);
        digits.erase(0, lead);
        exponent -= static_cast<int>(lead);
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        if (digits == "0") exponent = 0;
    }
    const int n = static_cast<int>(digits.size());

    const int exponentDigits = exponent <= -100 || exponent >= 100 ? 3 : 2;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + exponentDigits;  // d.ddde+XX
    const int plainLength = exponent >= 0 ? std::max(n, exponent + 1) + (n > exponent + 1 ? 1 : 0)  // ddd.dd
                                          : 2 + (-exponent - 1) + n;  // 0.000ddd
    if (plainLength > scientificLength) {
        out += digits[0];
        if (n > 1) out += '.';
        out.append(digits, 1);
        out += fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    } else if (exponent >= n - 1) {
        // A whole number wider than its shortest digits: std::to_chars writes its exact digits.
        out += fmt::format("{:.0f}", std::fabs(value));
    } else if (exponent >= 0) {
        out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<std::size_t>(exponent + 1));
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return put(first, last, out);
}

}  // namespace

std::from_chars_result fromCharsPortable(const char* first, const char* last, float& value, std::chars_format format) {
    return parse(first, last, value, format);
}
std::from_chars_result fromCharsPortable(const char* first, const char* last, double& value, std::chars_format format) {
    return parse(first, last, value, format);
}
std::to_chars_result toCharsPortable(char* first, char* last, float value) { return format(first, last, value); }
std::to_chars_result toCharsPortable(char* first, char* last, double value) { return format(first, last, value); }

}  // namespace engine::detail
