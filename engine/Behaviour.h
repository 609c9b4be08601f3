#pragma once
/// Behaviours: the components that give scene objects their logic (the Update Method pattern).

#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace engine {

class Collider;
class World;

namespace detail {
template <class M>
struct MethodOwner;
template <class C>
struct MethodOwner<void (C::*)()> {
    using type = C;
};
} // namespace detail

/// Base of every component. Override the hooks you need; the world calls them:
/// - `onCreate` once, when the object first becomes active in hierarchy;
/// - `onEnable` every time it becomes active (the first time right after `onCreate`);
/// - `start` once, before the first `update`;
/// - `update` every frame, `fixedUpdate` every physics step (0.02 s of game time);
/// - `onTriggerEnter` when a trigger contact with `other` begins;
/// - `onLeaveView` when a renderer that was inside the camera's view is no longer;
/// - `onDisable` when the object stops being active in hierarchy;
/// - `onDestroy` when the object is freed (also on a scene load).
class Behaviour {
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onLeaveView() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }

    /// A disabled behaviour gets no frame, physics or trigger hooks; its object stays as it is.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    /// Schedules `Method` of this behaviour after `delay` seconds of game time.
    /// The call survives deactivation of the object and ends with the behaviour or its scene.
    /// `name` appears in the trace; pass the method's own name.
    /// @code invoke<&GameManager::SpawnOK>("SpawnOK", 3.0f); @endcode
    template <auto Method>
    void invoke(const char* name, float delay);
    /// Cancels every pending scheduled call of this behaviour (or only those named `name`).
    void cancelInvoke();
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name) const;

    /// Starts `routine` on this behaviour: it runs at once up to its first wait.
    /// It stops when stopped by handle, when the object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine, const char* name = "routine");
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

private:
    friend class World;
    friend class GameObject;
    void scheduleCall(void (*trampoline)(Behaviour&), const char* name, float delay);

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledCalled_ = false;  ///< onEnable ran and onDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    std::uint32_t pendingCalls_ = 0;
    std::uint32_t runningRoutines_ = 0;
    std::size_t worldIndex_ = 0;  ///< slot in the world's update order
};

template <auto Method>
void Behaviour::invoke(const char* name, float delay) {
    scheduleCall(
        [](Behaviour& self) {
            using Owner = typename detail::MethodOwner<decltype(Method)>::type;
            (static_cast<Owner&>(self).*Method)();
        },
        name, delay);
}

} // namespace engine
