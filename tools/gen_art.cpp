// Sprite build steps:
//   gen_art draw NAME OUT.svg              a procedural sprite
//   gen_art hit IN.svg OUT.svg R G B AMT   the damaged look of a sprite
//   gen_art index OUT.txt NAME:PPU:PNG...  the sprite index the game reads
//   gen_art icon SPRITE.svg OUT.svg        the app icon made from a sprite
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/art/Procedural.h"
#include "tools/art/SvgTools.h"

namespace {

// Binary mode keeps each "\n" as a single byte on every platform. A path that cannot be opened
// leaves the stream failed, so the insertion writes nothing and the result is false.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Gives back exit status 1 so that main can report and leave in one statement; status 2 is kept
// for a wrong command line.
int fail(const std::string& msg) {
    std::fprintf(stderr, "gen_art: %s\n", msg.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    // argc counts the program and the command too, so two operands make 4. A wrong count matches
    // no branch and falls through to the usage text.
    if (cmd == "draw" && argc == 4) {
        auto svg = tools::proceduralSvg(argv[2]);
        if (!svg) return fail(std::string("no procedural sprite named ") + argv[2]);
        return writeText(argv[3], *svg) ? 0 : fail(std::string("cannot write ") + argv[3]);
    }
    if (cmd == "hit" && argc == 8) {
        // A file that cannot be opened leaves the text empty, which hitVariant turns down for want
        // of a root element.
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        tools::Tint t{std::strtof(argv[4], nullptr), std::strtof(argv[5], nullptr), std::strtof(argv[6], nullptr),
                      std::strtof(argv[7], nullptr)};
        auto svg = tools::hitVariant(ss.str(), t);
        if (!svg) return fail(std::string("not an SVG: ") + argv[2]);
        return writeText(argv[3], *svg) ? 0 : fail(std::string("cannot write ") + argv[3]);
    }
    if (cmd == "icon" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        auto svg = tools::appIcon(ss.str());
        if (!svg) return fail(std::string("not an SVG with a viewBox: ") + argv[2]);
        return writeText(argv[3], *svg) ? 0 : fail(std::string("cannot write ") + argv[3]);
    }
    if (cmd == "index" && argc >= 3) {
        std::string text;
        for (int i = 3; i < argc; ++i) {
            std::string arg = argv[i];
            // For "ship:100:out/ship.png", a is 4 and b is 8; the path is all that follows the
            // second colon, so it may hold colons itself.
            auto a = arg.find(':'), b = arg.find(':', a + 1);
            if (a == std::string::npos || b == std::string::npos) return fail("bad index entry " + arg);
            std::string png = arg.substr(b + 1);
            auto size = tools::pngSize(png);
            if (!size) return fail("not a PNG: " + png);
            // The size goes before the PPU field: a 64 by 48 image gives "ship 64 48 100".
            text += arg.substr(0, a) + " " + std::to_string(size->first) + " " + std::to_string(size->second) + " " +
                    arg.substr(a + 1, b - a - 1) + "\n";
        }
        // Reached only once every entry has passed, so a bad one leaves an existing index
        // untouched.
        return writeText(argv[2], text) ? 0 : fail(std::string("cannot write ") + argv[2]);
    }
    std::fprintf(
        stderr,
        "usage: gen_art draw NAME OUT | hit IN OUT R G B AMOUNT | index OUT NAME:PPU:PNG... | icon SPRITE OUT\n");
    return 2;
}
