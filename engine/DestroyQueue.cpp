/*
 * Keeps here what needs GameObject's full definition, the reading of life tokens, since the header
 * only forward-declares the class; the constructor reserves room up front.
 */
#include "engine/DestroyQueue.h"

#include "engine/GameObject.h"

namespace engine {

DestroyQueue::DestroyQueue() {
    pending_.reserve(256);
    batch_.reserve(256);
    lives_.reserve(256);
    delayed_.reserve(256);
}

void DestroyQueue::addLater(GameObject& object, double due) { delayed_.push_back({due, object.lifeToken(), &object}); }

std::weak_ptr<void> DestroyQueue::lifeOf(const GameObject& o) { return o.lifeToken(); }

}  // namespace engine
