#include "engine/Input.h"

#include <algorithm>

namespace engine {

Input::Input() {
    queue_.reserve(64);
    carry_.reserve(64);
    touches_.reserve(10);
    buttons_.reserve(4);
    frameButtons_.reserve(4);
    keyQueue_.reserve(32);
    for (auto* list : {&keysHeld_, &keysPressed_, &padHeld_, &padPressed_}) list->reserve(16);
}

void Input::keyDown(std::string_view name) {
    tell(InputEvent::Kind::KeyDown, 0, {}, name);
    keyQueue_.push_back({InputEvent::Kind::KeyDown, std::string(name), 0.0f});
}

void Input::keyUp(std::string_view name) {
    tell(InputEvent::Kind::KeyUp, 0, {}, name);
    keyQueue_.push_back({InputEvent::Kind::KeyUp, std::string(name), 0.0f});
}

void Input::padButton(std::string_view name, bool down) {
    const InputEvent::Kind kind = down ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp;
    tell(kind, 0, {}, name);
    keyQueue_.push_back({kind, std::string(name), 0.0f});
}

void Input::padAxis(std::string_view axis, float value) {
    value = std::clamp(value, -1.0f, 1.0f);
    tell(InputEvent::Kind::PadAxis, 0, {value, 0.0f}, axis);
    keyQueue_.push_back({InputEvent::Kind::PadAxis, std::string(axis), value});
}

void Input::releaseKeysAndPad() {
    // What is held now, and what went down since the last frame, in that order.
    std::vector<std::string> keys = keysHeld_, pads = padHeld_;
    for (const KeyRaw& k : keyQueue_) {
        if (k.kind == InputEvent::Kind::KeyDown && !has(keys, k.name)) keys.push_back(k.name);
        if (k.kind == InputEvent::Kind::PadDown && !has(pads, k.name)) pads.push_back(k.name);
    }
    for (const std::string& k : keys) keyUp(k);
    for (const std::string& p : pads) padButton(p, false);
    if (axes_[0] != 0.0f) padAxis("leftx", 0.0f);
    if (axes_[1] != 0.0f) padAxis("lefty", 0.0f);
}

float Input::axis(std::string_view axis) const {
    if (axis == "leftx") return axes_[0];
    if (axis == "lefty") return axes_[1];
    return 0.0f;
}

void Input::applyKeys() {
    keysPressed_.clear();
    padPressed_.clear();
    for (KeyRaw& k : keyQueue_) {
        switch (k.kind) {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::PadDown: {
            const bool key = k.kind == InputEvent::Kind::KeyDown;
            std::vector<std::string>& held = key ? keysHeld_ : padHeld_;
            std::vector<std::string>& pressed = key ? keysPressed_ : padPressed_;
            // The back key of a keyboard and of a pad.
            if (key ? k.name == "Escape" : k.name == "b") frameButtons_.emplace_back("Cancel");
            if (!has(pressed, k.name)) pressed.push_back(k.name);
            if (!has(held, k.name)) held.push_back(k.name);
            break;
        }
        case InputEvent::Kind::KeyUp: std::erase(keysHeld_, k.name); break;
        case InputEvent::Kind::PadUp: std::erase(padHeld_, k.name); break;
        case InputEvent::Kind::PadAxis:
            if (k.name == "leftx") axes_[0] = k.value;
            else if (k.name == "lefty") axes_[1] = k.value;
            break;
        default: break;
        }
    }
    keyQueue_.clear();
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
    case InputEvent::Kind::KeyDown: keyDown(e.name); break;
    case InputEvent::Kind::KeyUp: keyUp(e.name); break;
    case InputEvent::Kind::PadDown: padButton(e.name, true); break;
    case InputEvent::Kind::PadUp: padButton(e.name, false); break;
    case InputEvent::Kind::PadAxis: padAxis(e.name, e.position.x); break;
    }
}

Touch* Input::find(std::int64_t id) {
    for (Touch& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void Input::beginFrame() {
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    frameButtons_.swap(buttons_);
    buttons_.clear();
    frameOperations_.swap(operations_);
    operations_.clear();
    applyKeys();

    applyTouches();
}

void Input::applyTouches() {
    // A finger that goes down and moves or lifts between two frames is still seen once as
    // Began where it went down, and one that moves and lifts is seen Moved before it Ended:
    // its later events wait for the next frame, so a drag's every step is seen.
    std::int64_t deferred[8];
    std::size_t deferredCount = 0;
    auto isDeferred = [&](std::int64_t id) {
        return std::find(deferred, deferred + deferredCount, id) != deferred + deferredCount;
    };
    carry_.clear();
    for (const Raw& r : queue_) {
        if (isDeferred(r.id) || !applyTouch(r)) {
            if (!isDeferred(r.id) && deferredCount < std::size(deferred)) deferred[deferredCount++] = r.id;
            carry_.push_back(r);
        }
    }
    // The two lists trade places, so their storage is reused frame after frame.
    queue_.swap(carry_);
}

bool Input::applyTouch(const Raw& r) {
    Touch* t = find(r.id);
    const bool over = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
    switch (r.ev) {
    case Ev::Down:
        if (over) return false;  // the same finger again after lifting it: a new touch, next frame
        if (t) {
            t->position = r.pos;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        } else {
            touches_.push_back({r.id, TouchPhase::Began, r.pos});
        }
        return true;
    case Ev::Move:
        if (!t || over) return true;
        // A drag that starts and moves between two frames: its first frame is where the
        // finger went down, and the way it went on counts from the next frame, so a steering
        // drag loses none of its length.
        if (t->phase == TouchPhase::Began) return false;
        t->position = r.pos;
        t->phase = TouchPhase::Moved;
        return true;
    case Ev::Up:
    case Ev::Cancel:
        if (!t) return true;
        // Lifted after moving this frame: the move is seen first, the end next frame.
        if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Moved) return false;
        t->phase = r.ev == Ev::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    }
    return true;
}

bool Input::buttonDown(std::string_view name) const {
    return std::find(frameButtons_.begin(), frameButtons_.end(), name) != frameButtons_.end();
}

}  // namespace engine
