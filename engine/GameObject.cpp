/*
 * Computes world placement by walking up the parent chain on each read, and converts world values
 * back to parent-relative ones on each write. Nothing is cached, so moving a parent moves its
 * descendants at once. Activation and re-parenting are handed to the World.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/World.h"

namespace engine {

// --- Transform ------------------------------------------------------------------------

Vec3 Transform::transformPoint(Vec3 local) const {
    const Vec3 s = lossyScale();
    // Scale, then rotate, then translate; inverseTransformPoint undoes these steps in reverse
    // order, so change both together.
    const Vec2 r = engine::rotate({local.x * s.x, local.y * s.y}, rotation());
    const Vec3 p = position();
    return {p.x + r.x, p.y + r.y, p.z + local.z * s.z};
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Vec3 p = position();
    const Vec3 s = lossyScale();
    const Vec2 r = engine::rotate({world.x - p.x, world.y - p.y}, -rotation());
    // A zero scale has no inverse; that coordinate becomes 0 instead of infinite or NaN.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(r.x, s.x), div(r.y, s.y), div(world.z - p.z, s.z)};
}

Vec3 Transform::position() const {
    const GameObject* parent = owner_.parent();
    return parent ? parent->transform().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    const GameObject* parent = owner_.parent();
    localPosition_ = parent ? parent->transform().inverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    const GameObject* parent = owner_.parent();
    return parent ? parent->transform().rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float degrees) {
    const GameObject* parent = owner_.parent();
    // Under a parent turned 30 degrees, asking for 90 stores 60, which rotation() adds up to 90
    // again.
    localRotation_ = parent ? degrees - parent->transform().rotation() : degrees;
}

Vec3 Transform::lossyScale() const {
    const GameObject* parent = owner_.parent();
    if (!parent) return localScale_;
    const Vec3 p = parent->transform().lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

// --- GameObject -----------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name, std::uint64_t id)
    : world_(world), id_(id), name_(std::move(name)), life_(std::allocate_shared<char>(blocks::Allocator<char>{}, 0)) {}

// Defined here, where Behaviour is complete, as the owning pointers need that to delete.
GameObject::~GameObject() = default;

void GameObject::setActive(bool active) { world_.setActive(*this, active); }

void GameObject::setParent(GameObject* parent, bool keepWorld) { world_.setParent(*this, parent, keepWorld); }

void GameObject::setHooks(Behaviour& b, std::uint8_t hooks) { b.hooks_ = hooks; }

void GameObject::attach(std::unique_ptr<Behaviour> b) {
    // The back pointer and the list entry must be in place before the World hears of the
    // behaviour, whose hooks may run then.
    b->object_ = this;
    Behaviour& ref = *b;
    behaviours_.push_back(std::move(b));
    world_.onBehaviourAttached(ref);
}

}  // namespace engine
