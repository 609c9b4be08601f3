/*
 * Collects raw finger, button and operation events as they arrive and turns them into one frame's
 * state when beginFrame runs. The queueing calls tell the tap before they store anything, so a
 * recording gets events in arrival order, before any merging. beginFrame ages the previous
 * touches, swaps in the queued names, then applies the finger events in order and holds some back
 * for the next frame. Advertisement outcomes and the screen size bypass beginFrame and take effect
 * at once.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

Input::Input() {
    queue_.reserve(64);
    // As large as queue_, because the two swap storage at the end of beginFrame.
    carry_.reserve(64);
    touches_.reserve(10);
    buttons_.reserve(4);
    frameButtons_.reserve(4);
}

void Input::raw(const Raw& r) {
    using K = InputEvent::Kind;
    // Indexed by the value of Ev, so the order must match Down, Move, Up, Cancel in that enum.
    static constexpr K kinds[] = {K::FingerDown, K::FingerMove, K::FingerUp, K::FingerCancel};
    tell(kinds[static_cast<int>(r.ev)], r.id, r.pos);
    queue_.push_back(r);
}

void Input::pressButton(std::string_view name) {
    tell(InputEvent::Kind::Button, 0, {}, name);
    buttons_.emplace_back(name);
}

void Input::pressOperation(std::string_view op) {
    tell(InputEvent::Kind::Operation, 0, {}, op);
    operations_.emplace_back(op);
}

void Input::queueAdOutcome(std::string_view outcome) {
    tell(InputEvent::Kind::AdOutcome, 0, {}, outcome);
    adOutcomes_.emplace_back(outcome);
}

void Input::setScreenSize(Vec2 size) {
    tell(InputEvent::Kind::ScreenSize, 0, size);
    screen_ = size;
}

// Goes through the public calls, so an attached tap hears replayed events too.
void Input::apply(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::FingerDown: fingerDown(e.finger, e.position); break;
    case InputEvent::Kind::FingerMove: fingerMove(e.finger, e.position); break;
    case InputEvent::Kind::FingerUp: fingerUp(e.finger); break;
    case InputEvent::Kind::FingerCancel: fingerCancel(e.finger); break;
    case InputEvent::Kind::Button: pressButton(e.name); break;
    case InputEvent::Kind::Operation: pressOperation(e.name); break;
    case InputEvent::Kind::AdOutcome: queueAdOutcome(e.name); break;
    case InputEvent::Kind::ScreenSize: setScreenSize(e.position); break;
    }
}

Touch* Input::find(std::int64_t id) {
    for (Touch& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void Input::beginFrame() {
    // Ended touches have been visible for one frame. They must go before the next loop, which
    // would turn them back into Stationary ones.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    // Swapping and then clearing makes a press last one frame and drops operations that were not
    // taken in the last one.
    frameButtons_.swap(buttons_);
    buttons_.clear();
    frameOperations_.swap(operations_);
    operations_.clear();

    // A finger that goes down and up between two frames is still seen once as Began:
    // its later events wait for the next frame.
    std::int64_t deferred[8];
    std::size_t deferredCount = 0;
    auto isDeferred = [&](std::int64_t id) {
        return std::find(deferred, deferred + deferredCount, id) != deferred + deferredCount;
    };
    carry_.clear();
    for (const Raw& r : queue_) {
        if (isDeferred(r.id)) {
            carry_.push_back(r);
            continue;
        }
        Touch* t = find(r.id);
        switch (r.ev) {
        case Ev::Down:
            // Older ended touches were erased above, so one found here ended earlier in this same
            // loop.
            if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) {
                // The same finger again after lifting it: a new touch, next frame.
                if (deferredCount < std::size(deferred)) deferred[deferredCount++] = r.id;
                carry_.push_back(r);
                break;
            }
            if (t) {
                t->position = r.pos;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            } else {
                touches_.push_back({r.id, TouchPhase::Began, r.pos});
            }
            break;
        case Ev::Move:
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
            t->position = r.pos;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            break;
        case Ev::Up:
        case Ev::Cancel:
            if (!t) break;
            // With Down, Move and Up of one finger in a single batch, Down gives Began, Move
            // changes only the position and Up is carried. Next frame the touch starts Stationary,
            // the carried Up makes it Ended, and the frame after that erases it.
            if (t->phase == TouchPhase::Began) {
                if (deferredCount < std::size(deferred)) deferred[deferredCount++] = r.id;
                carry_.push_back(r);
                break;
            }
            t->phase = r.ev == Ev::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
        }
    }
    // The two lists trade places, so their storage is reused frame after frame.
    queue_.swap(carry_);
}

bool Input::buttonDown(std::string_view name) const {
    return std::find(frameButtons_.begin(), frameButtons_.end(), name) != frameButtons_.end();
}

}  // namespace engine
