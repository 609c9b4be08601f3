#pragma once
/// The device's vibration motor, through SDL haptics where a device has one (in a browser, its
/// vibration call).

#include "engine/Module.h"

struct _SDL_Haptic;
typedef struct _SDL_Haptic SDL_Haptic;

namespace engine {

class World;

/// One-shot vibrations (a Service Locator over the world's haptic device). Every request
/// is a trace event `vibrate` {ms}, felt or not: headless runs and machines without a
/// haptic device only record it.
class Vibration final : public Module {
public:
    /// Prepares the service: opens the first haptic device of a windowed run, if any.
    /// Calling it again does nothing.
    static void initialize(World& world);
    /// Vibrates for `ms` milliseconds at the device's default strength (initialises the
    /// service first if needed). A negative duration is logged and ignored.
    static void vibrate(World& world, int ms);

    explicit Vibration(World& world);
    ~Vibration() override;
    Vibration(const Vibration&) = delete;
    Vibration& operator=(const Vibration&) = delete;

    /// Whether a device will feel the vibrations.
    bool felt() const { return haptic_ != nullptr || browser_; }

private:
    static Vibration& ensure(World& world);
    bool subsystem_ = false;
    SDL_Haptic* haptic_ = nullptr;
    bool browser_ = false;  ///< a browser page with navigator.vibrate
};

}  // namespace engine
