/*
 * Brings key and pad button names to SDL's own spelling, giving an empty string for a name it
 * refuses, and checks axis names.
 */
#include "engine/KeyNames.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine {

std::string keyName(std::string_view name) {
    if (name.empty() || name.size() > 64) return {};
    // SDL reads up to a terminating null, which a string_view need not have, hence the copy.
    const std::string asked(name);
    const SDL_Keycode key = SDL_GetKeyFromName(asked.c_str());
    if (key == SDLK_UNKNOWN) return {};
    return SDL_GetKeyName(key);
}

std::string padButtonName(std::string_view name) {
    if (name.empty() || name.size() > 32) return {};
    std::string lower(name);
    // The cast to unsigned char matters: `std::tolower` is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(lower.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return {};
    const char* canonical = SDL_GameControllerGetStringForButton(b);
    return canonical ? canonical : lower;
}

bool isPadAxis(std::string_view name) { return name == "leftx" || name == "lefty"; }

}  // namespace engine
