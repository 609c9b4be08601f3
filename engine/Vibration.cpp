#include "engine/Vibration.h"

#include <SDL.h>
#include <fmt/format.h>

#include "engine/World.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

namespace {
/// SDL has no notion of a default strength; half the motor is what phones use by default.
constexpr float kStrength = 0.5f;
}  // namespace

Vibration::Vibration(World& world) {
    if (world.headless()) return;
#ifdef __EMSCRIPTEN__
    // The browser's own vibration call (a zero-length one stops nothing and tells if it is there).
    browser_ = emscripten_vibrate(0) == EMSCRIPTEN_RESULT_SUCCESS;
    return;
#endif
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;  // no haptics on this machine: record only
    subsystem_ = true;
    if (SDL_NumHaptics() <= 0) return;
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
    }
}

Vibration::~Vibration() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

Vibration& Vibration::ensure(World& world) {
    if (auto* v = world.module<Vibration>()) return *v;
    return world.addModule<Vibration>(world);
}

void Vibration::initialize(World& world) { ensure(world); }

void Vibration::vibrate(World& world, int ms) {
    if (ms < 0) {
        world.log(fmt::format("vibrate: {} ms is not a duration; ignored", ms));
        return;
    }
    Vibration& v = ensure(world);
    world.trace().event("vibrate", {{"ms", ms}});
    if (v.haptic_) SDL_HapticRumblePlay(v.haptic_, kStrength, static_cast<Uint32>(ms));
#ifdef __EMSCRIPTEN__
    if (v.browser_) emscripten_vibrate(ms);
#endif
}

}  // namespace engine
