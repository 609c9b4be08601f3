#pragma once
/// The destroy queues: objects to free at the end of the frame, and those asked for later.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Time.h"

namespace engine {

class GameObject;

/// Objects whose destruction was asked for: now (freed at the end of the frame) or after a
/// delay in game time. The world frees them; the queue only remembers, and checks that each
/// is still alive when its turn comes (freeing a parent frees its children first).
/// Owned by the `World`; it holds objects by pointer with their life tokens.
class DestroyQueue {
public:
    /// Empty queues with room for a busy frame.
    DestroyQueue();
    DestroyQueue(const DestroyQueue&) = delete;
    DestroyQueue& operator=(const DestroyQueue&) = delete;

    /// Queues `object` for the next `flush`. The caller keeps one entry per object.
    void add(GameObject& object) { pending_.push_back(&object); }
    /// Queues `object` for the first `releaseDue` at or after game time `due`.
    void addLater(GameObject& object, double due);

    /// Hands every delayed object whose time has come by `now` to `destroy` (those freed
    /// meanwhile are dropped).
    template <class Destroy>
    void releaseDue(double now, Destroy&& destroy);
    /// Hands every queued object still alive to `destroyNow`, until none is left: what those
    /// destroys queue is freed in the same flush. A flush started inside another (an
    /// `onDestroy` loading a scene outside a frame) works on its own scratch lists.
    template <class DestroyNow>
    void flush(DestroyNow&& destroyNow);

    /// Objects queued for the next flush.
    std::size_t pending() const { return pending_.size(); }
    /// Objects waiting for their delay.
    std::size_t delayed() const { return delayed_.size(); }

private:
    struct Delayed {
        double due;
        std::weak_ptr<void> life;
        GameObject* object;
    };
    static std::weak_ptr<void> lifeOf(const GameObject& o);

    std::vector<GameObject*> pending_;
    std::vector<GameObject*> batch_;  // scratch of the outermost flush
    std::vector<std::weak_ptr<void>> lives_;
    bool flushing_ = false;
    std::vector<Delayed> delayed_;
};

template <class Destroy>
void DestroyQueue::releaseDue(double now, Destroy&& destroy) {
    for (std::size_t i = 0; i < delayed_.size();) {
        Delayed& d = delayed_[i];
        if (d.due <= now + kTimeEpsilon) {
            if (!d.life.expired()) destroy(*d.object);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
}

template <class DestroyNow>
void DestroyQueue::flush(DestroyNow&& destroyNow) {
    std::vector<GameObject*> nestedBatch;
    std::vector<std::weak_ptr<void>> nestedLives;
    const bool outer = !flushing_;
    std::vector<GameObject*>& batch = outer ? batch_ : nestedBatch;
    std::vector<std::weak_ptr<void>>& lives = outer ? lives_ : nestedLives;
    flushing_ = true;
    while (!pending_.empty()) {
        // Destroys may queue more: take the batch out first.
        batch.swap(pending_);
        for (GameObject* o : batch) lives.push_back(lifeOf(*o));
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (!lives[i].expired()) destroyNow(*batch[i]);
        batch.clear();
        lives.clear();
    }
    if (outer) flushing_ = false;
}

}  // namespace engine
