#pragma once
/// Scene objects: a name, a tag, a transform in a hierarchy, an active flag and behaviours.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Blocks.h"
#include "engine/Math.h"

namespace engine {

class Behaviour;
class GameObject;
class World;

namespace detail {
/// The hooks with lists of their own that behaviour type `T` overrides (Behaviour.h).
template <class T>
constexpr std::uint8_t hooksOf();
}  // namespace detail

/// Position, z rotation (degrees) and scale of an object, relative to its parent.
/// World values are derived from the parent chain on every read.
class Transform {
public:
    /// Made by its GameObject; never on its own.
    explicit Transform(GameObject& owner) : owner_(owner) {}

    /// The object this transform places.
    GameObject& gameObject() const { return owner_; }

    /// Position, rotation (degrees about z) and scale relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    /// World position (the parent chain applied).
    Vec3 position() const;
    void setPosition(Vec3 world);
    /// World rotation about z in degrees.
    float rotation() const;
    void setRotation(float degrees);
    /// World scale, ignoring the skew that rotated parents could add.
    Vec3 lossyScale() const;

    /// Moves the object by `delta` in world units.
    void translate(Vec3 delta) { setPosition(position() + delta); }
    /// Rotates the object by `degrees` about z.
    void rotate(float degrees) { localRotation_ += degrees; }
    /// The object's local x axis in world space (its "forward" in a side view).
    Vec2 right() const { return engine::rotate({1, 0}, rotation()); }
    /// The object's local y axis in world space.
    Vec2 up() const { return engine::rotate({0, 1}, rotation()); }

    /// A point in this object's local space, expressed in world space.
    Vec3 transformPoint(Vec3 local) const;
    /// A world point expressed in this object's local space.
    Vec3 inverseTransformPoint(Vec3 world) const;

private:
    GameObject& owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0.0f;
    Vec3 localScale_{1, 1, 1};
};

/// A node of the scene graph. Owned by the `World`; refer to it by pointer or reference,
/// and to objects that may be destroyed by `Weak`.
/// @warning Never delete a GameObject yourself: use `World::destroy`.
class GameObject {
public:
    using Children = std::vector<GameObject*, blocks::Allocator<GameObject*>>;
    using Behaviours = std::vector<std::unique_ptr<Behaviour>, blocks::Allocator<std::unique_ptr<Behaviour>>>;

    /// Made by `World::createObject` only.
    GameObject(World& world, std::string name, std::uint64_t id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    // A freed object's storage serves the next one made.
    static void* operator new(std::size_t size) { return blocks::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { blocks::give(p, size); }

    /// The world that owns the object.
    World& world() const { return world_; }
    /// Unique in its world and growing with creation order.
    std::uint64_t id() const { return id_; }

    /// The name `World::find` looks for and the trace shows.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// The tag ("Untagged" unless set) that `World::findWithTag` and collisions look at.
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    /// Where the object is.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// The object's own flag, whatever its parents are.
    bool activeSelf() const { return activeSelf_; }
    /// True when this object and every parent are active (and the object is live).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own flag. Activation and deactivation hooks run synchronously, inside this
    /// call, parent before children.
    void setActive(bool active);

    /// The parent, or nullptr for a root.
    GameObject* parent() const { return parent_; }
    /// Re-parents, keeping the world position when `keepWorld` (the usual choice).
    void setParent(GameObject* parent, bool keepWorld = true);
    /// Direct children in the order they were attached.
    const Children& children() const { return children_; }

    /// Adds a behaviour. On a live, active object its creation and activation hooks run
    /// before this returns; inside a scene or template build they run when the build ends.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>, "components are behaviours");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        setHooks(ref, detail::hooksOf<T>());
        attach(std::move(owned));
        return ref;
    }
    /// The first behaviour of type T (or derived from it), or nullptr.
    template <class T>
    T* getComponent() const {
        for (const auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    /// The first T on this object or any descendant, depth first, inactive ones included.
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    /// Every behaviour of the object, in the order they were added.
    const Behaviours& behaviours() const { return behaviours_; }

    /// Marks a root object to live through scene loads.
    void setSurvivesSceneLoad(bool survive) { survivesSceneLoad_ = survive; }
    bool survivesSceneLoad() const { return survivesSceneLoad_; }

    /// True once `World::destroy` has taken effect (the object is about to be freed).
    bool destroyed() const { return destroyed_; }
    /// Shared by every `Weak` to this object; expires when the object is freed.
    const std::shared_ptr<void>& lifeToken() const { return life_; }

private:
    friend class World;
    friend class ObjectStore;  // keeps `slot_`
    void attach(std::unique_ptr<Behaviour> b);
    static void setHooks(Behaviour& b, std::uint8_t hooks);

    World& world_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant_ = true;  ///< created in a build that has not finished: no hooks yet
    bool survivesSceneLoad_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    GameObject* parent_ = nullptr;
    Children children_;
    Behaviours behaviours_;
    std::shared_ptr<void> life_;
    std::size_t slot_ = 0;  ///< index in the world's object table
};

/// A reference that knows when its target has been destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* target) { reset(target); }  // NOLINT: implicit, like a pointer
    /// Points at `target` (or at nothing).
    void reset(T* target) {
        target_ = target;
        if (target) life_ = lifeOf(*target);
        else life_.reset();
    }
    /// The target, or nullptr when it was never set or has been freed.
    T* get() const { return life_.expired() ? nullptr : target_; }
    /// Whether the target is still alive.
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    static std::weak_ptr<void> lifeOf(const GameObject& o) { return o.lifeToken(); }
    template <class B>
    static std::weak_ptr<void> lifeOf(const B& b) {
        return b.gameObject().lifeToken();
    }
    T* target_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
