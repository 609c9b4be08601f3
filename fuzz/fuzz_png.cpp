// The fast PNG reader on any bytes: no crash, and a picture only where the header allowed one.

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/PlainPng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> png(data, data + size);
    if (SDL_Surface* s = engine::decodePlainPng(png)) {
        if (s->w <= 0 || s->h <= 0 || s->w > 16384 || s->h > 16384) std::abort();
        SDL_FreeSurface(s);
    }
    return 0;
}
