/*
 * Keeps a world's live objects in a dense vector that owns them and answers lookups by scanning
 * it. Adding appends the object and records its place in `slot_`, which lets removal find it
 * without a search. Removals shuffle the table, so the lookups compare ids instead of relying on
 * position.
 */
#include "engine/ObjectStore.h"

#include <algorithm>

namespace engine {

GameObject& ObjectStore::add(World& world, std::string name) {
    auto owned = std::make_unique<GameObject>(world, std::move(name), nextId_++);
    GameObject& o = *owned;
    o.slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    return o;
}

std::unique_ptr<GameObject> ObjectStore::remove(GameObject& o) {
    // Swap-and-pop keeps the table dense; creation order lives in the ids.
    const std::size_t slot = o.slot_;
    std::unique_ptr<GameObject> taken = std::move(objects_[slot]);
    // With four objects and slot 1 removed, the one at place 3 moves to place 1 and its `slot_`
    // becomes 1. When the removed object is itself the last, nothing may move: its pointer is
    // already empty and is just popped.
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
    return taken;
}

void ObjectStore::roots(std::vector<GameObject*>& out, bool survivorsToo) const {
    for (const auto& o : objects_)
        if (!o->parent() && (survivorsToo || !o->survivesSceneLoad())) out.push_back(o.get());
}

namespace {
template <class Match>
GameObject* oldestActive(const std::vector<std::unique_ptr<GameObject>>& objects, Match match) {
    GameObject* best = nullptr;
    for (const auto& o : objects)
        if (o->activeInHierarchy() && match(*o) && (!best || o->id() < best->id())) best = o.get();
    return best;
}
}  // namespace

GameObject* ObjectStore::find(std::string_view name) const {
    return oldestActive(objects_, [name](const GameObject& o) { return o.name() == name; });
}

GameObject* ObjectStore::findWithTag(std::string_view tag) const {
    return oldestActive(objects_, [tag](const GameObject& o) { return o.tag() == tag; });
}

std::vector<GameObject*> ObjectStore::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && o->tag() == tag) found.push_back(o.get());
    // Table order is not creation order after a removal, so age has to come from the ids.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
    return found;
}

}  // namespace engine
