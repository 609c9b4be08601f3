#include <algorithm>

#include "engine/Runner.h"
#include "engine/World.h"

namespace engine {

namespace {

/// No window, no audio device: a fixed frame time, as fast as the CPU allows.
class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(float dt) : dt_(std::clamp(dt, 0.0f, 1.0f / 3.0f)) {}
    bool start(World& world, const RunOptions&, std::string&) override {
        world.setRendering(false);
        return true;
    }
    bool pumpEvents(World&) override { return true; }
    float nextFrameTime(World&) override { return dt_; }
    void endFrame(World&, const std::string&, bool) override {}

private:
    float dt_;
};

class NoWindowPlatform final : public Platform {
public:
    bool start(World&, const RunOptions&, std::string& error) override {
        error = "this build has no window support yet; run with --headless";
        return false;
    }
    bool pumpEvents(World&) override { return false; }
    float nextFrameTime(World&) override { return 0.0f; }
    void endFrame(World&, const std::string&, bool) override {}
};

} // namespace

std::unique_ptr<Platform> makePlatform(const RunOptions& options) {
    if (options.headless) return std::make_unique<HeadlessPlatform>(options.dt);
    return std::make_unique<NoWindowPlatform>();
}

} // namespace engine
