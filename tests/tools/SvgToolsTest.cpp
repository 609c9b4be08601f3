/*
 * Checks the SVG rewriting, PNG header reading and procedural drawing without rasterising
 * anything. Expectations look for exact substrings and offsets in the returned text, so a change
 * of attribute order or spacing in the generators fails here. Refusals show up as empty optionals.
 * The PNG cases write small files into the test temp folder and read them back by path.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/art/Procedural.h"
#include "tools/art/SvgTools.h"

namespace {

TEST(SvgTools, HitVariantWrapsTheDrawingInAFlashFilter) {
    const std::string src =
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
        "<rect width=\"8\" height=\"8\" fill=\"#f00\"/></svg>";
    auto out = tools::hitVariant(src, {1, 1, 1, 0.5f});
    ASSERT_TRUE(out);
    // Offset 0 means the prologue and root tag come through unchanged, with nothing put before
    // them.
    EXPECT_EQ(out->find("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"),
              0u);
    auto g = out->find("<g filter=\"url(#hitflash)\"><rect");
    ASSERT_NE(g, std::string::npos);
    // A missing filter fails here too, since npos is never less than g.
    EXPECT_LT(out->find("<filter id=\"hitflash\""), g);
    EXPECT_NE(out->find("fill=\"#f00\"/></g></svg>"), std::string::npos);
    EXPECT_EQ(tools::hitVariant(src, {1, 1, 1, 0.5f}), out);
}

TEST(SvgTools, HitVariantRejectsWhatIsNotAnSvg) {
    // In turn: no root, another root, a root tag that never ends, and a last closing tag that
    // stands before the opening one.
    for (const char* bad : {"", "<html></html>", "<svg width=\"3\"", "</svg><svg>"})
        EXPECT_FALSE(tools::hitVariant(bad, {})) << bad;
}

TEST(SvgTools, AppIconCentresTheSpriteInsideTheMaskedZone) {
    const std::string sprite =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"-100 -50 200 100\">"
        "<circle r=\"40\" fill=\"#0f0\"/></svg>";
    auto icon = tools::appIcon(sprite);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\""), 0u);
    // 68 % of 512 wide, half that high, centred: well inside the middle 80 %.
    const auto nested = icon->find("<svg x=\"");
    ASSERT_NE(nested, std::string::npos);
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(icon->c_str() + nested, "<svg x=\"%f\" y=\"%f\" width=\"%f\" height=\"%f\"", &x, &y, &w, &h),
              4);
    // The 200 by 100 viewBox is limited by its width: 0.68 * 512 = 348.16, and half of that is
    // 174.08.
    EXPECT_NEAR(w, 348.16f, 0.01f);
    EXPECT_NEAR(h, 174.08f, 0.01f);
    EXPECT_NEAR(x + w / 2, 256.0f, 0.01f);
    EXPECT_NEAR(y + h / 2, 256.0f, 0.01f);
    EXPECT_NE(icon->find("viewBox=\"-100 -50 200 100\""), std::string::npos);
    EXPECT_NE(icon->find("<circle r=\"40\" fill=\"#0f0\"/></svg>"), std::string::npos);
    EXPECT_EQ(tools::appIcon(sprite), icon);
}

TEST(SvgTools, AppIconRefusesASpriteWithoutAUsableViewBox) {
    // In turn: no root, no viewBox, zero width, no numbers, and no closing tag.
    for (const char* bad : {"", "<svg width=\"3\"></svg>", "<svg viewBox=\"0 0 0 10\"></svg>",
                            "<svg viewBox=\"a b c d\"></svg>", "<svg viewBox=\"0 0 4 4\">"})
        EXPECT_FALSE(tools::appIcon(bad)) << bad;
}

TEST(SvgTools, PngSizeReadsTheHeaderAndRefusesOtherFiles) {
    const std::string dir = ::testing::TempDir();
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                 'I',  'H', 'D', 'R', 0,    0,    1,    0x80, 0, 0, 0, 0x40};
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // pngSize opens the file.
    std::ofstream(dir + "/size.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    EXPECT_EQ(tools::pngSize(dir + "/size.png"), (std::pair{384, 64}));
    // These 30 characters fill the 24-byte header read, so it is the signature check that refuses
    // them.
    std::ofstream(dir + "/text.png") << "not a picture, just some words";
    EXPECT_FALSE(tools::pngSize(dir + "/text.png"));
    // Ten bytes hold the whole signature but stop before the size, which tests the short read.
    std::ofstream(dir + "/short.png", std::ios::binary).write(reinterpret_cast<const char*>(png), 10);
    EXPECT_FALSE(tools::pngSize(dir + "/short.png"));
    EXPECT_FALSE(tools::pngSize(dir + "/missing.png"));
}

TEST(Procedural, EveryNameDrawsTheSameSvgEachTime) {
    // Without this, an empty list would let the loop pass with nothing checked.
    ASSERT_FALSE(tools::proceduralNames().empty());
    for (auto name : tools::proceduralNames()) {
        auto a = tools::proceduralSvg(name);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->rfind("<svg", 0), 0u) << name;
        EXPECT_NE(a->find("</svg>"), std::string::npos) << name;
        EXPECT_EQ(a, tools::proceduralSvg(name)) << name;
    }
    EXPECT_FALSE(tools::proceduralSvg("bg_stars9"));
}

}  // namespace
