/*
 * Copies the renderer's current output, at its real pixel size, into a temporary surface and saves
 * that as a PNG, turning a failure into an error text.
 */
#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

bool writeScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = renderer ? SDL_GetError() : "nothing is drawn in this run";
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    // Fetched before the surface is freed, so that call cannot replace the message.
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
