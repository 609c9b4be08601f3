#include "tools/art/SvgTools.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>

namespace tools {

std::optional<std::string> hitVariant(std::string_view svg, Tint t) {
    const auto open = svg.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const auto openEnd = svg.find('>', open);
    const auto close = svg.rfind("</svg>");
    if (openEnd == std::string_view::npos || close == std::string_view::npos || close < openEnd) return std::nullopt;
    // Keep each channel's detail (scaled by 1 - amount) and add the tint on top.
    const float k = 1.0f - t.amount;
    std::string filter = fmt::format(
        "<filter id=\"hitflash\" x=\"-0.2\" y=\"-0.2\" width=\"1.4\" height=\"1.4\">"
        "<feColorMatrix type=\"matrix\" values=\"{0} 0 0 0 {1} 0 {0} 0 0 {2} 0 0 {0} 0 {3} 0 0 0 1 0\"/>"
        "</filter>",
        k, t.r * t.amount, t.g * t.amount, t.b * t.amount);
    std::string out;
    out.reserve(svg.size() + filter.size() + 64);
    out.append(svg.substr(0, openEnd + 1));
    out += "<defs>" + filter + "</defs><g filter=\"url(#hitflash)\">";
    out.append(svg.substr(openEnd + 1, close - openEnd - 1));
    out += "</g></svg>\n";
    return out;
}

std::optional<std::pair<int, int>> pngSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    unsigned char h[24];
    const bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
    std::fclose(f);
    static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!read || !std::equal(kSig, kSig + 8, h) || std::string_view(reinterpret_cast<char*>(h + 12), 4) != "IHDR")
        return std::nullopt;
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return std::pair{be(16), be(20)};
}

}  // namespace tools
