#pragma once
/// Behaviours: the components that give scene objects their logic (the Update Method pattern).

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

#include "engine/Blocks.h"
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

/// The hooks the world keeps lists of, so that only behaviours that have them are visited.
enum HookBits : std::uint8_t { kUpdateHook = 1, kFixedUpdateHook = 2, kAllListedHooks = 3 };
}  // namespace detail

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

    // A freed behaviour's storage serves the next one of its size (effects come and go).
    static void* operator new(std::size_t size) { return blocks::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { blocks::give(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    /// Once, when the object first becomes active in hierarchy (before the first `onEnable`).
    virtual void onCreate() {}
    /// Every time the object becomes active in hierarchy (and the behaviour is enabled).
    virtual void onEnable() {}
    /// Once, in the first frame after the first `onEnable`, before its first `update`.
    virtual void start() {}
    /// Every frame while active and enabled; `world().time().deltaTime()` is 0 when paused.
    virtual void update() {}
    /// Every physics step (0.02 s of game time), before the bodies move.
    virtual void fixedUpdate() {}
    /// A trigger contact with `other` began in the last physics step.
    /// @warning It also comes when an earlier callback of the same step deactivated either
    /// object; check `activeInHierarchy()` if that matters.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    /// A renderer of this object that was inside the main camera's view has left it.
    virtual void onLeaveView() {}
    /// The object stopped being active in hierarchy (its routines have already stopped).
    virtual void onDisable() {}
    /// The object is being freed (also when its scene unloads); only after an `onCreate`.
    virtual void onDestroy() {}

    /// The object this behaviour belongs to, and its transform and world.
    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }

    /// A disabled behaviour gets no frame, physics or trigger hooks; its object stays as it is.
    bool enabled() const { return enabled_; }
    /// Runs `onEnable` or `onDisable` at once when the object is active in hierarchy.
    void setEnabled(bool on);
    /// Enabled, on an object that is active in hierarchy: the hooks run.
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
    /// Whether a call named `name` is pending.
    bool isInvoking(std::string_view name) const;

    /// Starts `routine` on this behaviour: it runs at once up to its first wait.
    /// It stops when stopped by handle, when the object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine, const char* name = "routine");
    /// Stops the routine `handle` names (a stale or empty handle does nothing).
    void stopRoutine(RoutineHandle handle);

private:
    friend class World;
    friend class GameObject;
    friend class HookLists;  // the hook bookkeeping below is theirs
    friend class Scheduler;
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
    std::uint8_t hooks_ = detail::kAllListedHooks;  ///< the listed hooks it overrides
    std::uint8_t listed_ = 0;  ///< the hook lists it has an entry in now
    std::uint64_t order_ = 0;  ///< attach order: the order of every hook list
};

template <class T>
constexpr std::uint8_t detail::hooksOf() {
    std::uint8_t hooks = 0;
    // `&T::update` names Behaviour's own no-op unless T or a base in between overrides it.
    if constexpr (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>) hooks |= detail::kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>) hooks |= detail::kFixedUpdateHook;
    return hooks;
}

template <auto Method>
void Behaviour::invoke(const char* name, float delay) {
    scheduleCall(
        [](Behaviour& self) {
            using Owner = typename detail::MethodOwner<decltype(Method)>::type;
            (static_cast<Owner&>(self).*Method)();
        },
        name, delay);
}

}  // namespace engine
