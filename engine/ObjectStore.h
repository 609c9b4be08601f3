#pragma once
/// The object store: owns every live object of a world and answers the lookups by name and tag.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class World;

/// Every live object of one world, active or not, in a dense table. Objects are numbered in
/// creation order (`GameObject::id`); the table's own order is not that order, since a freed
/// object's place goes to the table's last one.
/// Owned by the `World`; it makes and frees objects, the store only keeps them.
class ObjectStore {
public:
    /// An empty store; `reserve` readies the table for a scene's worth of objects.
    ObjectStore() = default;
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    /// Makes an object of `world` named `name`, with the next id, and keeps it. It has no
    /// parent, is dormant (no hooks yet) and inactive in hierarchy: the world decides the rest.
    GameObject& add(World& world, std::string name);
    /// Takes `object` out of the table and hands it back, so that the caller frees it.
    /// @warning The table's last object moves into the freed place: indexes from before the
    /// call are stale.
    std::unique_ptr<GameObject> remove(GameObject& object);

    /// Live objects, active or not.
    std::size_t size() const { return objects_.size(); }
    /// The object in table place `index` (`index < size()`).
    GameObject& at(std::size_t index) const { return *objects_[index]; }
    /// The objects without a parent, in table order, appended to `out`; with `survivorsToo`
    /// false, those marked to live through scene loads are left out.
    void roots(std::vector<GameObject*>& out, bool survivorsToo) const;

    /// The first active object (oldest id) with this name, or nullptr.
    GameObject* find(std::string_view name) const;
    /// The first active object (oldest id) with this tag, or nullptr.
    GameObject* findWithTag(std::string_view tag) const;
    /// Every active object with this tag, oldest first.
    /// @warning Builds a new vector each call: look objects up once, not every frame.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
