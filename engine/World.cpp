#include "engine/World.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace {
// Rounding in accumulated frame times must not push a due call into the next frame.
constexpr double kTimeEpsilon = 1e-6;

bool callLater(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
}  // namespace

// --- routines' waits ------------------------------------------------------------------

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    waitsFrame = false;
    // A NaN wait would never end: it ends at the next routine step instead.
    const double seconds = std::isnan(w.seconds) ? 0.0 : static_cast<double>(w.seconds);
    wakeAt = world->time().time() + seconds;
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    waitsFrame = true;
    wakeFrame = world->time().frameCount() + 1;
    return {};
}

// --- Behaviour ------------------------------------------------------------------------

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || !object_->activeInHierarchy()) return;
    if (on) world().enableBehaviour(*this);
    else world().disableBehaviour(*this);
}

void Behaviour::scheduleCall(void (*trampoline)(Behaviour&), const char* name, float delay) {
    world().scheduleCall(*this, trampoline, name, delay);
}
void Behaviour::cancelInvoke() { world().cancelCalls(*this, {}, true); }
void Behaviour::cancelInvoke(std::string_view name) { world().cancelCalls(*this, name, false); }
bool Behaviour::isInvoking(std::string_view name) const { return world().hasCall(*this, name); }
RoutineHandle Behaviour::startRoutine(Routine routine, const char* name) {
    return world().startRoutine(*this, std::move(routine), name);
}
void Behaviour::stopRoutine(RoutineHandle handle) { world().stopRoutine(handle); }
void Behaviour::stopAllRoutines() { world().stopRoutinesOf(*this); }

// --- World: construction --------------------------------------------------------------

World::World(Options options) : options_(std::move(options)), random_(options_.seed), resources_(options_.assetRoot) {
    log_.setQuiet(options_.quietLog);
    log_.setTrace(&trace_);
    prefs_ = std::make_unique<Prefs>(
        options_.prefsPath, [this](std::string_view msg, LogLevel level) { log_.write(level, msg); },
        [this](std::string_view op, std::string_view key, std::string_view value) {
            if (op == "flush") trace_.event("prefs", {{"op", op}});
            else trace_.event("prefs", {{"op", op}, {"key", key}, {"value", value}});
        });
    calls_.reserve(256);
    routines_.reserve(64);
    startQueue_.reserve(2048);  // a wave of pooled objects seen for the first time
    updates_.entries.reserve(4096);  // every pooled object of the game scene in play at once
    fixedUpdates_.entries.reserve(256);
    pendingDestroy_.reserve(256);
    destroyBatch_.reserve(256);
    destroyLives_.reserve(256);
    delayedDestroy_.reserve(256);
    born_.reserve(64);
    buildRoots_.reserve(64);
}

World::~World() {
    // The last scene unloads too: modules let go of it before its objects are freed (the
    // advertising thread, for one, must stop calling into them).
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->sceneUnloading(*this);
    // Free every object through the normal path so behaviours see onDestroy.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_) roots.push_back(o.get());
    for (GameObject* r : roots) destroyNow(*r);
    for (auto& slot : routines_)
        if (slot.handle) slot.handle.destroy();
}

void World::setTimeScale(float scale) {
    if (std::isnan(scale)) {
        // A NaN clock would stop every wait and step for good.
        log("Time scale NaN ignored");
        return;
    }
    scale = std::clamp(scale, 0.0f, 100.0f);
    if (scale == time_.timeScale_) return;
    time_.timeScale_ = scale;
    trace_.event("timescale", {{"value", scale}});
}

void World::stampTrace() { trace_.setClock(time_.frameCount_, time_.time_, time_.unscaledTime_); }

void World::traceActive(const GameObject& o, bool on) {
    if (trace_.objectEvents()) trace_.event("active", {{"obj", traceName(o)}, {"on", on}});
}

// --- objects ----------------------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name), nextObjectId_++);
    GameObject& o = *owned;
    o.slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    if (buildDepth_ > 0) {
        born_.push_back(&o);
    } else {
        o.dormant_ = false;
        o.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    }
    return o;
}

std::size_t World::beginBuild() {
    ++buildDepth_;
    return born_.size();
}

void World::endBuild(std::size_t first) {
    --buildDepth_;
    if (buildDepth_ > 0) return;
    // Activation hooks may run builds of their own: they stack their roots above ours in the
    // same scratch list, so a steady game that builds now and then allocates nothing here.
    const std::size_t base = buildRoots_.size();
    for (std::size_t i = first; i < born_.size(); ++i) {
        GameObject* o = born_[i];
        if (!o->parent_ || !o->parent_->dormant_) buildRoots_.push_back(o);
    }
    for (std::size_t i = first; i < born_.size(); ++i) born_[i]->dormant_ = false;
    born_.resize(first);
    const std::size_t end = buildRoots_.size();
    ++activating_;
    for (std::size_t i = base; i < end; ++i) {
        GameObject* r = buildRoots_[i];
        if (r->destroyQueued_ || !r->activeSelf_) continue;
        if (!r->parent_ || r->parent_->activeInHierarchy_) activateTree(*r);
    }
    --activating_;
    buildRoots_.resize(base);
    // Builds run by activation hooks (pools filling) come first: readied copies wait for them.
    if (activating_ == 0 && !preparations_.empty()) {
        auto asked = std::move(preparations_);
        preparations_.clear();
        for (const Preparation& p : asked) prepareNow(p.tmpl, p.count);
    }
}

void World::build(const std::function<void()>& fn) {
    const std::size_t first = beginBuild();
    fn();
    endBuild(first);
}

GameObject& World::instantiate(const Template& tmpl, Vec3 position, float rotation, GameObject* parent) {
    const std::size_t first = beginBuild();
    GameObject& made = createObject(tmpl.name, parent);
    if (tmpl.build) tmpl.build(made);
    made.transform().setPosition(position);
    made.transform().setRotation(rotation);
    endBuild(first);
    return made;
}

void World::prepareCopies(const Template& tmpl, int count) {
    if (!tmpl.build || count <= 0) return;
    // The build's own objects, and what their activation makes, come first: they would
    // otherwise take the storage readied for the copies.
    if (buildDepth_ > 0) preparations_.push_back({tmpl, count});
    else prepareNow(tmpl, count);
}

void World::prepareNow(const Template& tmpl, int count) {
    // Dormant copies get no hooks; freed newest first, they leave the object table as it was.
    const std::size_t firstBorn = born_.size();
    const std::size_t firstObject = objects_.size();
    ++buildDepth_;
    for (int i = 0; i < count; ++i) tmpl.build(createObject(tmpl.name));
    --buildDepth_;
    born_.resize(firstBorn);
    while (objects_.size() > firstObject) destroyNow(*objects_.back());
}

void World::onBehaviourAttached(Behaviour& b) {
    b.order_ = nextBehaviourOrder_++;
    GameObject& o = b.gameObject();
    if (o.dormant_ || !o.activeInHierarchy_) return;
    b.created_ = true;
    b.onCreate();
    if (b.enabled_ && o.activeInHierarchy_) enableBehaviour(b);
}

void World::enableBehaviour(Behaviour& b) {
    if (b.enabledCalled_) return;
    b.enabledCalled_ = true;
    if (b.hooks_ & ~b.listed_) listBehaviour(b);
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.push_back(&b);
    }
    b.onEnable();
}

void World::disableBehaviour(Behaviour& b) {
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    // Its entries stay until the next tidy: lists being run keep their places.
    for (auto [bit, list] : listedHooks())
        if (b.listed_ & bit) list->untidy = true;
    b.onDisable();
}

namespace {
bool entryBefore(const auto& entry, std::uint64_t order) { return entry.order < order; }
}  // namespace

void World::listBehaviour(Behaviour& b) {
    for (auto [bit, list] : listedHooks()) {
        if (!(b.hooks_ & bit) || (b.listed_ & bit)) continue;
        auto& entries = list->entries;
        const auto at = std::lower_bound(entries.begin(), entries.end(), b.order_, entryBefore<HookList::Entry>);
        const auto index = static_cast<std::size_t>(at - entries.begin());
        entries.insert(at, {b.order_, &b});
        // One that comes before the running entry waits for the next round, as it always did.
        if (list->running && index <= list->cursor) ++list->cursor;
        b.listed_ |= bit;
    }
}

void World::unlistFreed(Behaviour& b) {
    for (auto [bit, list] : listedHooks()) {
        if (!(b.listed_ & bit)) continue;
        auto& entries = list->entries;
        const auto at = std::lower_bound(entries.begin(), entries.end(), b.order_, entryBefore<HookList::Entry>);
        if (at != entries.end() && at->behaviour == &b) at->behaviour = nullptr;
        list->untidy = true;
    }
    b.listed_ = 0;
}

void World::tidyHookLists() {
    for (auto [hookBit, list] : listedHooks()) {
        if (!list->untidy || list->running) continue;
        const auto bit = hookBit;  // clang before 16 (the web build) cannot capture a structured binding
        std::erase_if(list->entries, [bit](const HookList::Entry& e) {
            if (!e.behaviour) return true;
            if (e.behaviour->enabledCalled_) return false;
            e.behaviour->listed_ &= static_cast<std::uint8_t>(~bit);
            return true;
        });
        list->untidy = false;
    }
}

void World::runHook(HookList& list, void (Behaviour::*hook)()) {
    list.running = true;
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        Behaviour* b = list.entries[list.cursor].behaviour;
        if (b && b->started_ && b->isActiveAndEnabled()) (b->*hook)();
    }
    list.running = false;
}

void World::activateTree(GameObject& o) {
    if (o.dormant_ || o.destroyed_ || !o.activeSelf_ || o.activeInHierarchy_) return;
    o.activeInHierarchy_ = true;
    traceActive(o, true);
    // Hooks may deactivate the object (or its parent); stop as soon as they do.
    for (std::size_t i = 0; i < o.behaviours_.size() && o.activeInHierarchy_; ++i) {
        Behaviour& b = *o.behaviours_[i];
        if (!b.created_) {
            b.created_ = true;
            b.onCreate();
            if (!o.activeInHierarchy_) return;
        }
        if (b.enabled_) enableBehaviour(b);
    }
    for (std::size_t i = 0; i < o.children_.size() && o.activeInHierarchy_; ++i) activateTree(*o.children_[i]);
}

void World::deactivateTree(GameObject& o) {
    if (!o.activeInHierarchy_) return;
    o.activeInHierarchy_ = false;
    traceActive(o, false);
    for (std::size_t i = 0; i < o.behaviours_.size(); ++i) {
        Behaviour& b = *o.behaviours_[i];
        if (b.runningRoutines_ > 0) stopRoutinesOf(b);
        disableBehaviour(b);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) deactivateTree(*o.children_[i]);
}

void World::setActive(GameObject& o, bool active) {
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    if (o.dormant_ || o.destroyed_) return;
    if (active) {
        if (!o.parent_ || o.parent_->activeInHierarchy_) activateTree(o);
    } else {
        deactivateTree(o);
    }
}

void World::setParent(GameObject& o, GameObject* parent, bool keepWorld) {
    if (o.parent_ == parent || &o == parent) return;
    const Vec3 pos = o.transform().position();
    const float rot = o.transform().rotation();
    if (o.parent_) std::erase(o.parent_->children_, &o);
    o.parent_ = parent;
    if (parent) parent->children_.push_back(&o);
    if (keepWorld) {
        o.transform().setPosition(pos);
        o.transform().setRotation(rot);
    }
    if (o.dormant_ || o.destroyed_) return;
    const bool shouldBeActive = o.activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (shouldBeActive && !o.activeInHierarchy_) activateTree(o);
    else if (!shouldBeActive && o.activeInHierarchy_) deactivateTree(o);
}

void World::destroy(GameObject& object, float delay) {
    if (object.destroyed_) return;
    if (delay > 0.0f) {
        delayedDestroy_.push_back({time_.time_ + delay, object.lifeToken(), &object});
        return;
    }
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    pendingDestroy_.push_back(&object);
}

void World::destroyNow(GameObject& o) {
    if (o.destroyed_) return;
    deactivateTree(o);
    while (!o.children_.empty()) destroyNow(*o.children_.back());
    o.destroyed_ = true;
    for (auto& b : o.behaviours_) {
        if (b->pendingCalls_ > 0) cancelCalls(*b, {}, true);
        if (b->runningRoutines_ > 0) stopRoutinesOf(*b);
        if (b->created_) b->onDestroy();
        b->destroyed_ = true;
        if (b->startQueued_)
            std::replace(startQueue_.begin(), startQueue_.end(), b.get(), static_cast<Behaviour*>(nullptr));
        if (b->listed_) unlistFreed(*b);
    }
    if (o.parent_) std::erase(o.parent_->children_, &o);
    o.parent_ = nullptr;
    // Swap-and-pop keeps the table dense; creation order lives in the ids.
    const std::size_t slot = o.slot_;
    std::unique_ptr<GameObject> doomed = std::move(objects_[slot]);
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
}

void World::flushDestroys() {
    // onDestroy hooks may queue more destroys: take the batch out first, and check each one
    // is still alive (freeing a parent frees its children). A flush nested in another (a hook
    // loading a scene outside a frame) cannot share the scratch lists.
    std::vector<GameObject*> nestedBatch;
    std::vector<std::weak_ptr<void>> nestedLives;
    const bool outer = !flushing_;
    std::vector<GameObject*>& batch = outer ? destroyBatch_ : nestedBatch;
    std::vector<std::weak_ptr<void>>& lives = outer ? destroyLives_ : nestedLives;
    flushing_ = true;
    while (!pendingDestroy_.empty()) {
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch) lives.push_back(o->lifeToken());
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (!lives[i].expired()) destroyNow(*batch[i]);
        batch.clear();
        lives.clear();
    }
    if (outer) flushing_ = false;
    tidyHookLists();
}

GameObject* World::find(std::string_view name) const {
    GameObject* best = nullptr;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && o->name_ == name && (!best || o->id_ < best->id_)) best = o.get();
    return best;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* best = nullptr;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag && (!best || o->id_ < best->id_)) best = o.get();
    return best;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) found.push_back(o.get());
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id_ < b->id_; });
    return found;
}

// --- scheduled calls ------------------------------------------------------------------

void World::scheduleCall(Behaviour& owner, void (*fn)(Behaviour&), const char* name, float delay) {
    if (owner.destroyed_) return;
    calls_.push_back({time_.time_ + std::max(0.0f, delay), nextCallSeq_++, &owner, fn, name});
    std::push_heap(calls_.begin(), calls_.end(), callLater<Call, Call>);
    ++owner.pendingCalls_;
}

void World::cancelCalls(Behaviour& owner, std::string_view name, bool all) {
    if (owner.pendingCalls_ == 0) return;
    const auto removed =
        std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner && (all || name == c.name); });
    owner.pendingCalls_ -= static_cast<std::uint32_t>(removed);
    std::make_heap(calls_.begin(), calls_.end(), callLater<Call, Call>);
}

bool World::hasCall(const Behaviour& owner, std::string_view name) const {
    if (owner.pendingCalls_ == 0) return false;
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == &owner && name == c.name; });
}

void World::runDueCalls() {
    // Calls scheduled while these run wait at least until the next frame.
    const std::uint64_t limit = nextCallSeq_;
    while (!calls_.empty() && calls_.front().due <= time_.time_ + kTimeEpsilon && calls_.front().seq < limit) {
        std::pop_heap(calls_.begin(), calls_.end(), callLater<Call, Call>);
        const Call c = calls_.back();
        calls_.pop_back();
        --c.owner->pendingCalls_;
        trace_.event("call", {{"obj", traceName(c.owner->gameObject())}, {"op", c.name}});
        c.fn(*c.owner);
    }
}

// --- routines -------------------------------------------------------------------------

RoutineHandle World::startRoutine(Behaviour& owner, Routine routine, const char* name) {
    if (!routine.valid() || owner.destroyed_) return {};
    if (!owner.gameObject().activeInHierarchy_) {
        log(fmt::format("Routine {} can't start: {} is inactive", name, owner.gameObject().name()));
        return {};
    }
    Routine::Handle h = routine.release();
    h.promise().world = this;
    const std::uint64_t id = nextRoutineId_++;
    routines_.push_back({id, &owner, h, name, false});
    ++owner.runningRoutines_;
    trace_.event("routine", {{"obj", traceName(owner.gameObject())}, {"op", name}, {"state", "start"}});
    // Like any routine start, run at once up to the first wait.
    resumeRoutine(routines_.back());
    return RoutineHandle{id};
}

void World::resumeRoutine(RoutineSlot& slotRef) {
    const std::uint64_t id = slotRef.id;
    Routine::Handle h = slotRef.handle;
    const std::uint64_t outer = runningRoutine_;
    runningRoutine_ = id;
    h.resume();
    runningRoutine_ = outer;
    // The slot table may have grown while the routine ran: find the slot again.
    for (RoutineSlot& slot : routines_) {
        if (slot.id != id) continue;
        if (slot.stopped) endRoutine(slot, "stop");
        else if (h.done()) endRoutine(slot, "end");
        return;
    }
}

void World::endRoutine(RoutineSlot& slot, const char* state) {
    if (!slot.handle) return;
    trace_.event("routine", {{"obj", traceName(slot.owner->gameObject())}, {"op", slot.name}, {"state", state}});
    slot.handle.destroy();
    slot.handle = {};
    --slot.owner->runningRoutines_;
}

void World::stopRoutine(RoutineHandle h) {
    if (!h) return;
    for (RoutineSlot& slot : routines_) {
        if (slot.id != h.id || !slot.handle) continue;
        if (slot.id == runningRoutine_) slot.stopped = true;  // ends when it next waits
        else endRoutine(slot, "stop");
        return;
    }
}

void World::stopRoutinesOf(Behaviour& owner) {
    for (RoutineSlot& slot : routines_) {
        if (slot.owner != &owner || !slot.handle) continue;
        if (slot.id == runningRoutine_) slot.stopped = true;
        else endRoutine(slot, "stop");
    }
}

void World::runRoutines() {
    const std::size_t count = routines_.size();  // routines started now wait for next frame
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.handle || slot.stopped) continue;
        const auto& p = slot.handle.promise();
        const bool due = p.waitsFrame ? time_.frameCount_ >= p.wakeFrame : time_.time_ + kTimeEpsilon >= p.wakeAt;
        if (due) resumeRoutine(routines_[i]);
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

// --- scenes ---------------------------------------------------------------------------

void World::registerScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> World::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [n, b] : scenes_) names.push_back(n);
    return names;
}

void World::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log(fmt::format("Scene \"{}\" does not exist", name));
        return;
    }
    pendingScene_ = name;
}

void World::unloadScene() {
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->sceneUnloading(*this);
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->survivesSceneLoad_) roots.push_back(o.get());
    std::vector<std::weak_ptr<void>> lives;
    for (GameObject* r : roots) lives.push_back(r->lifeToken());
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (!lives[i].expired()) destroyNow(*roots[i]);
    flushDestroys();
}

bool World::loadSceneNow(std::string_view name) {
    const auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log(fmt::format("Scene \"{}\" does not exist", name));
        return false;
    }
    if (buildDepth_ > 0 || activating_ > 0 || inFrame_) {
        // Hooks are running on objects of the old scene: swap scenes when the frame ends.
        pendingScene_ = std::string(name);
        return true;
    }
    const SceneBuilder builder = it->second;  // the old scene may re-register while unloading
    unloadScene();
    sceneName_ = std::string(name);
    stampTrace();
    trace_.event("scene", {{"name", sceneName_}});
    build([&] { builder(*this); });
    return true;
}

// --- the frame ------------------------------------------------------------------------

void World::frame(float realDelta) {
    if (suspended_) {
        // Nothing of the game runs under the overlay; touches on it never reach the game.
        input_.beginFrame();
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->suspendedFrame(*this, realDelta);
        return;
    }
    inFrame_ = true;
    // 1. Input for this frame.
    time_.unscaledDeltaTime_ = realDelta;
    time_.unscaledTime_ += realDelta;
    time_.deltaTime_ = realDelta * time_.timeScale_;
    time_.time_ += static_cast<double>(time_.deltaTime_);
    stampTrace();
    input_.beginFrame();
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->beginFrame(*this);

    // 3. Fixed physics steps for the game time that has passed.
    const double step = time_.fixedDeltaTime_;
    while (time_.physicsTime_ + step <= time_.time_ + kTimeEpsilon) {
        time_.physicsTime_ += step;
        time_.inPhysicsStep_ = true;
        runHook(fixedUpdates_, &Behaviour::fixedUpdate);
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->physicsStep(*this, time_.fixedDeltaTime_);
        time_.inPhysicsStep_ = false;
    }

    // 4. First-frame hooks of behaviours enabled since the last frame.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;  // freed before its first frame
        b->startQueued_ = false;
        if (b->destroyed_ || b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->start();
    }
    startQueue_.clear();

    // 5. Every-frame hooks, in creation order.
    runHook(updates_, &Behaviour::update);

    // 6. Scheduled calls and routines whose time has come.
    runDueCalls();
    runRoutines();
    if (!delayedDestroy_.empty()) {
        for (std::size_t i = 0; i < delayedDestroy_.size();) {
            DelayedDestroy& d = delayedDestroy_[i];
            if (d.due <= time_.time_ + kTimeEpsilon) {
                if (!d.life.expired()) destroy(*d.object);
                delayedDestroy_[i] = delayedDestroy_.back();
                delayedDestroy_.pop_back();
            } else {
                ++i;
            }
        }
    }

    // 7. Visibility and other after-update work of the platform.
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->afterUpdate(*this);

    // 8. Drawing, then the frame's destroys and a pending scene load.
    if (rendering_)
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->render(*this);
    flushDestroys();
    inFrame_ = false;
    if (!pendingScene_.empty()) {
        const std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(next);
    }
    ++time_.frameCount_;
}

}  // namespace engine
