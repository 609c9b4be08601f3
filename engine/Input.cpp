#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::pressButton(std::string_view name) { buttons_.emplace_back(name); }

Touch* Input::find(std::int64_t id) {
    for (Touch& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void Input::beginFrame() {
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    frameButtons_.swap(buttons_);
    buttons_.clear();
    frameOperations_.swap(operations_);
    operations_.clear();

    // A finger that goes down and up between two frames is still seen once as Began:
    // its later events wait for the next frame.
    std::size_t count = queue_.size();
    std::int64_t deferred[8];
    std::size_t deferredCount = 0;
    auto isDeferred = [&](std::int64_t id) {
        return std::find(deferred, deferred + deferredCount, id) != deferred + deferredCount;
    };
    for (std::size_t i = 0; i < count; ++i) {
        Raw r = queue_.front();
        queue_.pop_front();
        if (isDeferred(r.id)) {
            queue_.push_back(r);
            continue;
        }
        Touch* t = find(r.id);
        switch (r.ev) {
        case Ev::Down:
            if (t) {
                t->position = r.pos;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            } else {
                touches_.push_back({r.id, TouchPhase::Began, r.pos});
            }
            break;
        case Ev::Move:
            if (!t) break;
            t->position = r.pos;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            break;
        case Ev::Up:
        case Ev::Cancel:
            if (!t) break;
            if (t->phase == TouchPhase::Began) {
                if (deferredCount < std::size(deferred)) deferred[deferredCount++] = r.id;
                queue_.push_back(r);
                break;
            }
            t->phase = r.ev == Ev::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
        }
    }
}

bool Input::buttonDown(std::string_view name) const {
    return std::find(frameButtons_.begin(), frameButtons_.end(), name) != frameButtons_.end();
}

} // namespace engine
