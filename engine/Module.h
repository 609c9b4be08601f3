#pragma once
/// Platform modules plug into the frame loop at fixed points (physics, input, rendering...).

namespace engine {

class World;

/// A platform service that takes part in the frame. The world calls modules in the order
/// they were added, at these points of its frame:
/// 1. `beginFrame` — platform events become this frame's input;
/// 3. `physicsStep` — after the every-physics-step hooks, once per 0.02 s step;
/// 7. `afterUpdate` — after every-frame hooks, scheduled calls and routines (visibility);
/// 8. `render` — drawing (not called in headless runs unless a screenshot is due).
/// `sceneUnloading` runs before the objects of the old scene are freed.
/// `suspendedFrame` replaces the whole frame while the world is suspended (see
/// `World::setSuspended`); `realDt` is the real time the frame covers.
class Module {
public:
    virtual ~Module() = default;
    /// Step 1: platform events become this frame's input.
    virtual void beginFrame(World&) {}
    /// Step 3, once per physics step of `dt` game seconds.
    virtual void physicsStep(World&, float /*dt*/) {}
    /// Step 7: after hooks, calls and routines (visibility).
    virtual void afterUpdate(World&) {}
    /// Step 8: drawing.
    virtual void render(World&) {}
    /// Before the old scene's objects are freed: drop every pointer into them.
    virtual void sceneUnloading(World&) {}
    /// Instead of a frame while the world is suspended.
    virtual void suspendedFrame(World&, float /*realDt*/) {}
};

}  // namespace engine
