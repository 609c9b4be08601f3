/*
 * Walks the object trees of the canvases, working out each object's box on the screen, and builds
 * layout, hit tests and the lookup of controls by operation on that one walk. Each frame begins by
 * settling fingers held from earlier frames, then handles new touches, then scripted operations,
 * and updates the focus last. Touches and scripted presses both end in tap, which repeats the hit
 * test before pressing. Finger ids are kept between frames in two fixed arrays, one for captured
 * fingers and one for presses awaiting release.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

UiSystem& ensureUi(World& world) {
    if (auto* ui = world.module<UiSystem>()) return *ui;
    return world.addModule<UiSystem>(world);
}

UiSystem::UiSystem(World& world) : world_(world) {
    // This also limits the focus: updateFocus adds controls only while there is spare capacity, so
    // the list never grows beyond what is reserved.
    focusables_.reserve(32);
    lastFocusables_.reserve(32);
}

void UiSystem::addCanvas(Canvas& canvas) {
    // A canvas listed twice would be walked, drawn and hit-tested twice.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

// --- layout -------------------------------------------------------------------------------

void UiSystem::sortCanvases() {
    // Insertion sort: stable, allocation-free, and the list is short and nearly sorted.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // Equal sorting orders fall back to the object id, so the order does not depend on when
        // canvases were added.
        return a->gameObject().id() < b->gameObject().id();
    };
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && before(canvases_[j], canvases_[j - 1]); --j)
            std::swap(canvases_[j], canvases_[j - 1]);
}

// A canvas below another enabled one is already reached by the outer canvas's walk; starting from
// it as well would visit its objects twice.
bool UiSystem::isNested(const Canvas& c) const {
    for (GameObject* p = c.gameObject().parent(); p; p = p->parent())
        if (auto* outer = p->getComponent<Canvas>(); outer && outer->enabled()) return true;
    return false;
}

// Visits an object before its children, which gives drawing order. An object without an enabled
// UiRect passes its parent's box on unchanged. Its own local scale is left out of the layout call
// but goes to the visitor and the children.
void UiSystem::visitNode(GameObject& o, const UiBox& parent, float canvasScale, Vec2 scale, const Visitor& v) {
    UiBox box = parent;
    Vec2 childScale = scale;
    if (auto* r = o.getComponent<UiRect>(); r && r->enabled()) {
        box = r->layout(parent, scale * canvasScale);
        r->screenRect_ = box;
        const Vec3 ls = o.transform().localScale();
        childScale = {scale.x * ls.x, scale.y * ls.y};
    }
    v.call(v.context, o, box, canvasScale, childScale);
    for (GameObject* c : o.children())
        if (c->activeInHierarchy()) visitNode(*c, box, canvasScale, childScale, v);
}

void UiSystem::visitAll(const Visitor& v) {
    sortCanvases();
    const Vec2 screen = world_.input().screenSize();
    const UiBox whole{0, 0, screen.x, screen.y};
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled() || isNested(*c)) continue;
        const float s = c->scaleFactor(screen);
        GameObject& root = c->gameObject();
        // The canvas's own object gets the whole screen and scale 1; its UiRect and local scale,
        // if any, are not consulted.
        v.call(v.context, root, whole, s, Vec2{1, 1});
        for (GameObject* child : root.children())
            if (child->activeInHierarchy()) visitNode(*child, whole, s, Vec2{1, 1}, v);
    }
}

void UiSystem::layout() {
    // The walk stores screenRect_ as it goes, so a visitor that does nothing is enough to refresh
    // the layout.
    visit([](GameObject&, const UiBox&, float, Vec2) {});
}

// --- touches ----------------------------------------------------------------------------------

namespace {

Selectable* controlOf(const GameObject& o) {
    for (const auto& b : o.behaviours())
        if (auto* s = dynamic_cast<Selectable*>(b.get()); s && s->enabled()) return s;
    return nullptr;
}

bool catchesTouches(const GameObject& o) {
    for (const auto& b : o.behaviours())
        if (auto* g = dynamic_cast<Graphic*>(b.get()); g && g->raycastTarget && g->visible()) return true;
    return false;
}

}  // namespace

UiSystem::Hit UiSystem::hitTest(Vec2 p) {
    Hit hit;
    visit([&](GameObject& o, const UiBox& box, float, Vec2) {
        // A canvas object is not a target itself, but its children are still tested. Each object
        // is tested against its own box, so a child sticking out of its parent can be hit there.
        if (o.getComponent<Canvas>() || !box.contains(p)) return;
        Selectable* own = controlOf(o);
        if (!own && !catchesTouches(o)) return;
        // Later elements draw over earlier ones, so the last one found is the topmost.
        hit.object = &o;
        // Both fields are replaced together, so a touch-catching graphic on top with no control
        // above it hides a button underneath.
        hit.control = own;
        // A label or picture inside a button passes the touch to the nearest enclosing control;
        // the search stops at the canvas.
        for (GameObject* a = o.parent(); !hit.control && a && !a->getComponent<Canvas>(); a = a->parent())
            hit.control = controlOf(*a);
    });
    return hit;
}

// The result tells whether anything caught the point, not whether something was pressed: a control
// that is not interactable, or a bare panel, also gives true.
bool UiSystem::tap(Vec2 p) {
    const Hit hit = hitTest(p);
    if (hit.control && hit.control->interactable) {
        world_.trace().event("click",
                             {{"obj", World::traceName(hit.control->gameObject())}, {"op", hit.control->operation}});
        hit.control->press();
    }
    return hit.object != nullptr;
}

Selectable* UiSystem::boundControl(std::string_view op, UiBox& where) {
    Selectable* found = nullptr;
    visit([&](GameObject& o, const UiBox& box, float, Vec2) {
        for (const auto& b : o.behaviours())
            if (auto* s = dynamic_cast<Selectable*>(b.get()); s && s->enabled() && s->operation == op) {
                // The walk goes on after a match, so of several controls with the same operation
                // the last visited wins. Without a match `where` is left untouched.
                found = s;
                where = box;
            }
    });
    return found;
}

bool UiSystem::pressOperation(std::string_view op) {
    UiBox foundBox;
    Selectable* found = boundControl(op, foundBox);
    if (!found) {
        world_.log(fmt::format("UI: no active control is bound to \"{}\"", op));
        return false;
    }
    const std::string& name = found->gameObject().name();
    if (!found->interactable) {
        world_.log(fmt::format("UI: control \"{}\" for \"{}\" is not interactable", name, op));
        return false;
    }
    const Vec2 at = foundBox.center();
    const Hit hit = hitTest(at);
    // The centre must lead back to this very control, as it would for a finger. If something else
    // was hit it is covered; if nothing was, the centre is off the screen.
    if (hit.control != found) {
        if (hit.object)
            world_.log(fmt::format("UI: control \"{}\" for \"{}\" is covered by \"{}\"", name, op, hit.object->name()));
        else world_.log(fmt::format("UI: control \"{}\" for \"{}\" is not on the screen", name, op));
        return false;
    }
    return tap(at);
}

// Makes the same checks as pressOperation, but neither logs nor presses; `centre` is written only
// on success.
bool UiSystem::tapPoint(std::string_view op, Vec2& centre) {
    UiBox foundBox;
    Selectable* found = boundControl(op, foundBox);
    if (!found || !found->interactable) return false;
    const Vec2 at = foundBox.center();
    if (hitTest(at).control != found) return false;
    centre = at;
    return true;
}

bool UiSystem::touchOverControl(int index) const {
    const Input& in = world_.input();
    if (index < 0 || index >= in.touchCount()) return false;
    const std::int64_t id = in.touch(index).fingerId;
    // Only the first capturedCount_ entries are current; those after them are leftovers.
    return std::find(captured_.begin(), captured_.begin() + capturedCount_, id) != captured_.begin() + capturedCount_;
}

// Survivors are moved to the front of the same array; `kept` never passes `i`, so no unread entry
// is overwritten.
void UiSystem::releaseHeld(const Input& in) {
    const float slop = kTapSlop * in.screenSize().y;
    int kept = 0;
    for (int i = 0; i < heldCount_; ++i) {
        const Held h = held_[i];
        const Touch* touch = nullptr;
        for (int t = 0; t < in.touchCount() && !touch; ++t)
            if (in.touch(t).fingerId == h.finger) touch = &in.touch(t);
        if (!touch || touch->phase == TouchPhase::Canceled) continue;  // gone: no press
        const Vec2 d = touch->position - h.from;
        // Tested before the lift, so a finger that ends too far away does not press. The entry is
        // dropped for good, and moving back does not restore it.
        if (d.x * d.x + d.y * d.y > slop * slop) continue;  // a drag: steering, never a press
        if (touch->phase != TouchPhase::Ended) {
            held_[kept++] = h;
            continue;
        }
        // Lifted within the slop: the press goes to the control still there where it went down.
        if (hitTest(h.from).control == h.control) tap(h.from);
    }
    heldCount_ = kept;
}

void UiSystem::beginFrame(World&) {
    Input& in = world_.input();
    // Fingers that have left the screen are forgotten.
    int kept = 0;
    for (int i = 0; i < capturedCount_; ++i) {
        bool present = false;
        for (int t = 0; t < in.touchCount() && !present; ++t) present = in.touch(t).fingerId == captured_[i];
        if (present) captured_[kept++] = captured_[i];
    }
    capturedCount_ = kept;

    // Runs before new touches are added, so a finger that goes down in this frame is first
    // examined in the next.
    releaseHeld(in);
    for (int t = 0; t < in.touchCount(); ++t) {
        const Touch touch = in.touch(t);
        if (touch.phase != TouchPhase::Began || touch.fingerId == kStickFingerId) continue;
        ringShown_ = false;  // touch play: the ring would only be in the way
        const Hit hit = hitTest(touch.position);
        // Such a finger is held but not captured, so touchOverControl stays false for it.
        if (hit.control && hit.control->pressOnRelease) {
            if (heldCount_ < static_cast<int>(held_.size()))
                held_[heldCount_++] = {touch.fingerId, touch.position, hit.control};
            continue;
        }
        // tap comes first in the condition, so the press happens even when there is no room left
        // to record the finger.
        if (tap(touch.position) && capturedCount_ < static_cast<int>(captured_.size()))
            captured_[capturedCount_++] = touch.fingerId;
    }

    std::vector<std::string>& ops = in.pendingOperations();
    // The size is read again on each pass, so an operation appended by a press still runs in this
    // frame before the list is cleared.
    for (std::size_t i = 0; i < ops.size(); ++i) pressOperation(ops[i]);
    ops.clear();
    // Comes last so that the focus is chosen from the controls as this frame's presses left them.
    updateFocus();
}

}  // namespace engine
