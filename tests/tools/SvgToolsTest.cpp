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
    EXPECT_EQ(out->find("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"),
              0u);
    auto g = out->find("<g filter=\"url(#hitflash)\"><rect");
    ASSERT_NE(g, std::string::npos);
    EXPECT_LT(out->find("<filter id=\"hitflash\""), g);
    EXPECT_NE(out->find("fill=\"#f00\"/></g></svg>"), std::string::npos);
    EXPECT_EQ(tools::hitVariant(src, {1, 1, 1, 0.5f}), out);
}

TEST(SvgTools, HitVariantRejectsWhatIsNotAnSvg) {
    for (const char* bad : {"", "<html></html>", "<svg width=\"3\"", "</svg><svg>"})
        EXPECT_FALSE(tools::hitVariant(bad, {})) << bad;
}

TEST(SvgTools, PngSizeReadsTheHeaderAndRefusesOtherFiles) {
    const std::string dir = ::testing::TempDir();
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                 'I',  'H', 'D', 'R', 0,    0,    1,    0x80, 0, 0, 0, 0x40};
    std::ofstream(dir + "/size.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    EXPECT_EQ(tools::pngSize(dir + "/size.png"), (std::pair{384, 64}));
    std::ofstream(dir + "/text.png") << "not a picture, just some words";
    EXPECT_FALSE(tools::pngSize(dir + "/text.png"));
    std::ofstream(dir + "/short.png", std::ios::binary).write(reinterpret_cast<const char*>(png), 10);
    EXPECT_FALSE(tools::pngSize(dir + "/short.png"));
    EXPECT_FALSE(tools::pngSize(dir + "/missing.png"));
}

TEST(Procedural, EveryNameDrawsTheSameSvgEachTime) {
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
