#pragma once
/// Writing what a renderer has drawn to a PNG file.

#include <string>

struct SDL_Renderer;

namespace engine {

/// Reads the pixels `renderer` has drawn so far this frame (call before presenting) and
/// writes them to `path` as an RGBA PNG, made in memory and then written whole in place of
/// what the path held. False with `error` set when any step fails; the path is then as it was.
bool writeScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error);

}  // namespace engine
