/*
 * Decodes a narrow kind of PNG, 8-bit RGB or RGBA without interlacing, into a new SDL surface, and
 * gives null for everything else. The bytes, read from a path or handed in, pass a strict chunk
 * walk that joins the IDAT bodies; libdeflate inflates these in one call into rows that each start
 * with a filter byte. The filters are undone in that same buffer before the pixels are copied out.
 * Under Emscripten both overloads decline every image.
 */
#include "engine/render/PlainPng.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <libdeflate.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
SDL_Surface* decodePlainPng(const std::string&) { return nullptr; }
SDL_Surface* decodePlainPng(const std::vector<unsigned char>&) { return nullptr; }
#else

namespace {

// Bounds the size sums: the largest RGBA image takes (16384 * 4 + 1) * 16384 = 1,073,758,208
// bytes, which still fits a 32-bit size_t.
constexpr std::uint32_t kMaxSide = 16384;

// Highest byte first: 00 00 01 02 gives 258. The caller makes sure that four bytes are there.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// An empty file fails just as a short read does; once opened, the file is closed either way.
bool readAll(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

/// The zlib stream of every IDAT, in order, once the file's chunks pass; false for anything
/// libpng would take another way or say a word about.
bool plainChunks(const std::vector<unsigned char>& png, std::uint32_t& w, std::uint32_t& h, bool& alpha,
                 std::vector<unsigned char>& zlib) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return false;
    std::size_t at = 8;
    bool header = false, background = false, data = false, dataEnded = false;
    // Length, type and CRC take 12 bytes around the body. This condition also keeps the
    // subtraction below from wrapping; input that runs out before IEND ends in false.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32(&png[at]);
        if (length > png.size() - at - 12) return false;
        const unsigned char* type = &png[at + 4];
        const unsigned char* body = &png[at + 8];
        // The CRC covers the type and the body but not the length field, and is stored right after
        // the body.
        if (libdeflate_crc32(0, type, length + 4) != be32(body + length)) return false;
        auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!header) {
            // 8 bits a channel, RGB or RGBA, deflate, the one filter method, not interlaced.
            if (!is("IHDR") || length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 ||
                body[11] != 0 || body[12] != 0)
                return false;
            alpha = body[9] == 6;
            w = be32(body);
            h = be32(body + 4);
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
            header = true;
        } else if (is("bKGD")) {
            // One, before the pixels, a colour an 8-bit image can hold: libpng takes it quietly.
            if (background || data || length != 6 || body[0] != 0 || body[2] != 0 || body[4] != 0) return false;
            background = true;
        } else if (is("IDAT")) {
            if (dataEnded) return false;
            zlib.insert(zlib.end(), body, body + length);
            data = true;
        } else if (is("IEND")) {
            return data && length == 0;
        } else {
            return false;
        }
        if (data && !is("IDAT")) dataEnded = true;
        at += 12 + length;
    }
    return false;
}

// Picks whichever of left, above and upper left is nearest to a + b - c, ties going in that order.
// For 10, 20 and 12 the estimate is 18 and the distances are 8, 2 and 6, so the result is 20.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/// Undoes each row's filter in place; false for a filter PNG does not have.
bool unfilter(unsigned char* rows, std::uint32_t w, std::uint32_t h, std::size_t bpp) {
    const std::size_t stride = std::size_t{w} * bpp;
    const std::vector<unsigned char> zero(stride, 0);
    // The top row has zeros for the row above. Later rows read the one before them already
    // restored, so they must be handled from top to bottom.
    const unsigned char* prior = zero.data();
    for (std::uint32_t y = 0; y < h; ++y) {
        unsigned char* row = rows + std::size_t{y} * (stride + 1);
        const unsigned char filter = row[0];
        unsigned char* x = row + 1;
        switch (filter) {
        case 0: break;
        case 1:
            // The first pixel has no left neighbour and stays as it is. Sums wrap at 256: 250 + 10
            // gives 4.
            for (std::size_t i = bpp; i < stride; ++i) x[i] = static_cast<unsigned char>(x[i] + x[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < stride; ++i) x[i] = static_cast<unsigned char>(x[i] + prior[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? x[i - bpp] : 0;
                // The average is taken in int, so 200 and 100 give 150 instead of wrapping first.
                x[i] = static_cast<unsigned char>(x[i] + ((left + prior[i]) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? x[i - bpp] : 0, upLeft = i >= bpp ? prior[i - bpp] : 0;
                x[i] = static_cast<unsigned char>(x[i] + paeth(left, prior[i], upLeft));
            }
            break;
        default: return false;
        }
        prior = x;
    }
    return true;
}

}  // namespace

SDL_Surface* decodePlainPng(const std::string& path) {
    std::vector<unsigned char> png;
    return readAll(path, png) ? decodePlainPng(png) : nullptr;
}

// The caller owns the returned surface.
SDL_Surface* decodePlainPng(const std::vector<unsigned char>& png) {
    std::vector<unsigned char> zlib;
    std::uint32_t w = 0, h = 0;
    bool alpha = true;
    if (!plainChunks(png, w, h, alpha, zlib)) return nullptr;
    const std::size_t bpp = alpha ? 4 : 3;
    const std::size_t stride = std::size_t{w} * bpp;
    // Deflate packs at most 1032 bytes into one: a header that claims more pixels than its
    // stream can hold is not worth the memory.
    constexpr std::size_t kMostInflation = 1032;
    const std::size_t rowBytes = (stride + 1) * h;
    // For 1000 x 1000 RGBA, 4,001,000 / 1032 gives 3876: a shorter stream is refused before the
    // rows are allocated.
    if (rowBytes / kMostInflation > zlib.size()) return nullptr;
    std::vector<unsigned char> rows(rowBytes);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return nullptr;
    std::size_t used = 0;
    // The stream must fill the rows exactly and end where the pixel data ends.
    const libdeflate_result result =
        libdeflate_zlib_decompress_ex(inflater, zlib.data(), zlib.size(), rows.data(), rows.size(), &used, nullptr);
    libdeflate_free_decompressor(inflater);
    // The null last argument above makes libdeflate report output that falls short of the rows as
    // an error, and used exposes bytes left over after the stream. Unfiltering comes last, so it
    // only runs on completely filled rows.
    if (result != LIBDEFLATE_SUCCESS || used != zlib.size() || !unfilter(rows.data(), w, h, bpp)) return nullptr;
    // The layouts SDL_image gives these two kinds.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), static_cast<int>(bpp * 8),
                                       alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!surface) return nullptr;
    // Copied row by row because SDL may pad the pitch: an RGB row 5 pixels wide has 15 bytes but a
    // pitch of 16. The + 1 skips the filter byte.
    for (std::uint32_t y = 0; y < h; ++y)
        std::memcpy(
            static_cast<unsigned char*>(surface->pixels) + std::size_t{y} * static_cast<std::size_t>(surface->pitch),
            &rows[std::size_t{y} * (stride + 1) + 1], stride);
    return surface;
}

#endif

}  // namespace engine
