/*
 * Rewrites SVG text by splicing strings, and reads a PNG's size from its first bytes. Both SVG
 * functions locate the root's opening tag and the last closing tag, then copy what lies between
 * them untouched into new wrapping markup. No XML parser is involved, and the same input gives the
 * same text. Only pngSize touches the disk. Input that lacks the expected structure gives an empty
 * optional, so callers must test the result before using it.
 */
#include "tools/art/SvgTools.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>

namespace tools {

// Each colour channel becomes k * channel + tint * amount, while alpha is kept. With white at
// amount 0.5, a channel of 0 becomes 0.5 and one of 1 stays 1.
std::optional<std::string> hitVariant(std::string_view svg, Tint t) {
    const auto open = svg.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const auto openEnd = svg.find('>', open);
    // Searching from the end skips the closing tags of nested drawings; the order check below
    // keeps the later substr length from wrapping around.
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
    // Everything up to the root's own '>' is kept, prologue included, so size and viewBox do not
    // change.
    out.append(svg.substr(0, openEnd + 1));
    out += "<defs>" + filter + "</defs><g filter=\"url(#hitflash)\">";
    out.append(svg.substr(openEnd + 1, close - openEnd - 1));
    out += "</g></svg>\n";
    return out;
}

std::optional<std::string> appIcon(std::string_view sprite) {
    const auto open = sprite.find("<svg");
    const auto openEnd = open == std::string_view::npos ? open : sprite.find('>', open);
    const auto close = sprite.rfind("</svg>");
    if (openEnd == std::string_view::npos || close == std::string_view::npos || close < openEnd) return std::nullopt;
    const std::string_view root = sprite.substr(open, openEnd - open);
    const auto vb = root.find("viewBox=\"");
    if (vb == std::string_view::npos) return std::nullopt;
    // Copied into a string because sscanf needs a terminated buffer; 9 is the length of the text
    // searched for above.
    const std::string viewBox(root.substr(vb + 9, root.find('"', vb + 9) - vb - 9));
    float x = 0, y = 0, w = 0, h = 0;
    // Writing !(w > 0) rejects NaN as well as zero and negatives, which keeps the divisions below
    // meaningful. The numbers must be separated by whitespace, as a comma stops the scan.
    if (std::sscanf(viewBox.c_str(), "%f %f %f %f", &x, &y, &w, &h) != 4 || !(w > 0) || !(h > 0)) return std::nullopt;

    // The sprite fills 68 % of the width (or of the height, for a tall one), centred.
    constexpr float kSize = 512, kFill = 0.68f * kSize;
    // The smaller ratio wins, so neither side exceeds 348.16. A 200 by 100 sprite scales by 1.7408
    // to 348.16 by 174.08 and lands at x 81.92, y 168.96.
    const float scale = std::min(kFill / w, kFill / h);
    const float sw = w * scale, sh = h * scale;
    // A few fixed stars, so every build draws the same icon.
    static constexpr float kStars[][3] = {{70, 88, 2.4f},   {142, 40, 1.6f},  {402, 70, 2.8f},  {462, 158, 1.5f},
                                          {58, 300, 1.7f},  {96, 436, 2.6f},  {250, 468, 1.4f}, {430, 404, 2.2f},
                                          {352, 122, 1.3f}, {186, 112, 1.2f}, {470, 300, 1.8f}, {24, 196, 1.3f}};
    std::string out = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
        "<defs><radialGradient id=\"iconsky\" cx=\"0.5\" cy=\"0.45\" r=\"0.75\">"
        "<stop offset=\"0\" stop-color=\"#1d3370\"/><stop offset=\"0.55\" stop-color=\"#0b1233\"/>"
        "<stop offset=\"1\" stop-color=\"#03050e\"/></radialGradient>"
        "<radialGradient id=\"iconglow\"><stop offset=\"0\" stop-color=\"#54e0ff\" stop-opacity=\"0.35\"/>"
        "<stop offset=\"1\" stop-color=\"#54e0ff\" stop-opacity=\"0\"/></radialGradient></defs>\n"
        "<rect width=\"512\" height=\"512\" fill=\"url(#iconsky)\"/>\n");
    // SVG paints in document order: sky, stars, glow, then the sprite on top.
    for (const auto& s : kStars)
        out +=
            fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"#dff6ff\" opacity=\"0.85\"/>\n", s[0], s[1], s[2]);
    out += "<circle cx=\"256\" cy=\"256\" r=\"200\" fill=\"url(#iconglow)\"/>\n";
    // The nested element gets the original viewBox text, so the drawing keeps its own coordinates,
    // and overflow="visible" leaves art beyond that box unclipped.
    out += fmt::format("<svg x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" viewBox=\"{}\" overflow=\"visible\">",
                       (kSize - sw) / 2, (kSize - sh) / 2, sw, sh, viewBox);
    out.append(sprite.substr(openEnd + 1, close - openEnd - 1));
    out += "</svg>\n</svg>\n";
    return out;
}

std::optional<std::pair<int, int>> pngSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    unsigned char h[24];
    const bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
    std::fclose(f);
    static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The read result is tested first, since a short file leaves part of h unset.
    if (!read || !std::equal(kSig, kSig + 8, h) || std::string_view(reinterpret_cast<char*>(h + 12), 4) != "IHDR")
        return std::nullopt;
    // PNG stores sizes with the highest byte first: 0, 0, 1, 0x80 gives 256 + 128 = 384. Width
    // starts at byte 16, after the signature, chunk length and chunk type.
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return std::pair{be(16), be(20)};
}

}  // namespace tools
