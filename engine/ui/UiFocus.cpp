// The UI's focus: which control keys and a gamepad reach, how they move it, and its ring.
#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/World.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr Vec2 kDirections[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // up, down, left, right (screen y down)

/// The direction this frame's keys and d-pad ask for, 0..3 as `kDirections`, or -1.
int askedDirection(const Input& in) {
    if (in.keyPressed("Up") || in.keyPressed("W") || in.padPressed("dpup")) return 0;
    if (in.keyPressed("Down") || in.keyPressed("S") || in.padPressed("dpdown")) return 1;
    if (in.keyPressed("Left") || in.keyPressed("A") || in.padPressed("dpleft")) return 2;
    if (in.keyPressed("Right") || in.keyPressed("D") || in.padPressed("dpright")) return 3;
    return -1;
}

/// The direction the left stick is pushed well past its middle, or -1.
int stickDirection(const Input& in) {
    const float x = in.axis("leftx"), y = in.axis("lefty");
    if (std::max(std::abs(x), std::abs(y)) < 0.6f) return -1;
    if (std::abs(y) >= std::abs(x)) return y < 0 ? 0 : 1;
    return x < 0 ? 2 : 3;
}

}  // namespace

void UiSystem::updateFocus() {
    // The controls a key can reach: focusable, interactable and not covered at their centre.
    focusables_.clear();
    bool anyFocusable = false;
    visit([&](GameObject& o, const UiBox& box, float, Vec2) {
        for (const auto& b : o.behaviours())
            if (auto* s = dynamic_cast<Selectable*>(b.get());
                s && s->enabled() && s->focusable && s->interactable && box.w > 0 && box.h > 0) {
                anyFocusable = true;
                if (focusables_.size() < focusables_.capacity()) focusables_.push_back({s, box});
            }
    });
    if (anyFocusable)
        std::erase_if(focusables_, [&](const Focusable& f) { return hitTest(f.box.center()).control != f.control; });

    // A panel that opens (controls that were not there) takes the focus to its first
    // control; a focus that went away falls to the first one left.
    Selectable* focus = focused_.get();
    Selectable* firstNew = nullptr;
    bool focusStays = false;
    for (const Focusable& f : focusables_) {
        const std::uint64_t id = f.control->gameObject().id();
        if (!firstNew && std::find(lastFocusables_.begin(), lastFocusables_.end(), id) == lastFocusables_.end())
            firstNew = f.control;
        if (f.control == focus) focusStays = true;
    }
    if (firstNew) focus = firstNew;
    else if (!focusStays) focus = focusables_.empty() ? nullptr : focusables_.front().control;
    focused_.reset(focus);
    lastFocusables_.clear();
    for (const Focusable& f : focusables_) lastFocusables_.push_back(f.control->gameObject().id());

    const Input& in = world_.input();
    if (in.anyKeyOrPadPressed()) ringShown_ = true;
    if (!focus) return;
    const int stick = stickDirection(in);
    const int stickNew = stick >= 0 && stick != stickHeld_ ? stick : -1;
    stickHeld_ = stick;
    if (stickNew >= 0) ringShown_ = true;
    const int dir = askedDirection(in) >= 0 ? askedDirection(in) : stickNew;
    if (in.keyPressed("Tab")) stepFocus(in.keyHeld("Left Shift") || in.keyHeld("Right Shift") ? -1 : 1);
    else if (dir >= 0) moveFocus(kDirections[dir]);
    else if (in.keyPressed("Return") || in.keyPressed("Keypad Enter") || in.keyPressed("Space") || in.padPressed("a")) {
        Selectable* s = focused_.get();
        world_.trace().event("click", {{"obj", World::traceName(s->gameObject())}, {"op", s->operation}});
        s->press();
    }
}

void UiSystem::stepFocus(int by) {
    const int n = static_cast<int>(focusables_.size());
    for (int i = 0; i < n; ++i)
        if (focusables_[static_cast<std::size_t>(i)].control == focused_.get()) {
            focused_.reset(focusables_[static_cast<std::size_t>(((i + by) % n + n) % n)].control);
            return;
        }
}

void UiSystem::moveFocus(Vec2 d) {
    const Focusable* from = nullptr;
    for (const Focusable& f : focusables_)
        if (f.control == focused_.get()) from = &f;
    if (!from) return;
    const Vec2 a = from->box.center();
    // The nearest control that way; a control beside the way (its box not level with this
    // one's) counts its sideways gap double; none: the focus stays.
    const bool vertical = d.x == 0.0f;
    const Focusable* best = nullptr;
    float bestScore = 0;
    for (const Focusable& f : focusables_) {
        if (&f == from) continue;
        const Vec2 delta = f.box.center() - a;
        const float along = delta.x * d.x + delta.y * d.y;
        if (along <= 1.0f) continue;
        const float lo = vertical ? f.box.x : f.box.y, hi = lo + (vertical ? f.box.w : f.box.h);
        const float mineLo = vertical ? from->box.x : from->box.y;
        const float mineHi = mineLo + (vertical ? from->box.w : from->box.h);
        const float gap = std::max({0.0f, lo - mineHi, mineLo - hi});
        const float across = std::abs(delta.x * d.y - delta.y * d.x);
        const float score = along + 2.0f * gap + 0.25f * across;
        if (!best || score < bestScore) {
            best = &f;
            bestScore = score;
        }
    }
    if (best) focused_.reset(best->control);
}

void UiSystem::drawFocusRing(SDL_Renderer* r, Vec2 k) {
    if (!focusRingShown()) return;
    const Focusable* f = nullptr;
    for (const Focusable& c : focusables_)
        if (c.control == focused_.get()) f = &c;
    if (!f) return;
    // A bright ring with a dark rim, so it reads on the dark sky and on a lit button alike.
    const float unit = std::max(1.0f, k.y * world_.input().screenSize().y / 720.0f);
    auto frame = [&](float grow, float width, Uint8 cr, Uint8 cg, Uint8 cb) {
        const float x = f->box.x * k.x - grow, y = f->box.y * k.y - grow;
        const float w = f->box.w * k.x + 2 * grow, h = f->box.h * k.y + 2 * grow;
        SDL_SetRenderDrawColor(r, cr, cg, cb, 255);
        const SDL_FRect edges[4] = {
            {x, y, w, width}, {x, y + h - width, w, width}, {x, y, width, h}, {x + w - width, y, width, h}};
        SDL_RenderFillRectsF(r, edges, 4);
    };
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    frame(9 * unit, 3 * unit, 10, 12, 30);
    frame(6 * unit, 4 * unit, 255, 214, 64);
    frame(2 * unit, 1 * unit, 10, 12, 30);
}

}  // namespace engine
