#pragma once
/// A fast way through the game's own pictures: a PNG of plain 8-bit RGB(A) rows (what the art
/// pipeline writes) is inflated with libdeflate and unfiltered here, several times faster than
/// libpng's zlib manages on the star fields' long empty runs. Anything else, or anything off
/// about it, is left to SDL_image, which decodes it (and says what is wrong) as always.

#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

/// The pixels of the PNG at `path` as an RGBA32 or RGB24 surface, as SDL_image lays them out
/// (the caller frees it), or nullptr when the file is not a plain one: other than 8-bit RGB or
/// RGBA, interlaced, with chunks beyond IHDR, one sound bKGD, IDAT and IEND, or with any
/// check that fails (a chunk's CRC, the zlib stream, a row's filter). Nothing is printed or
/// logged either way. The browser build always says nullptr (SDL_image decodes there).
SDL_Surface* decodePlainPng(const std::string& path);
/// The same for a PNG's bytes.
SDL_Surface* decodePlainPng(const std::vector<unsigned char>& png);

}  // namespace engine
