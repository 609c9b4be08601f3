#include "engine/World.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Blocks.h"

namespace engine {

// --- construction ---------------------------------------------------------------------

namespace {
constexpr std::size_t kReservedBlockSize = 512;  // a routine's frame is a few hundred bytes
constexpr int kReservedBlocks = 4;
}  // namespace

World::World(Options options) : options_(std::move(options)), random_(options_.seed), resources_(options_.assetRoot) {
    log_.setQuiet(options_.quietLog);
    log_.setTrace(&trace_);
    prefs_ = std::make_unique<Prefs>(
        options_.prefsPath, [this](std::string_view msg, LogLevel level) { log_.write(level, msg); },
        [this](std::string_view op, std::string_view key, std::string_view value) {
            if (op == "flush") trace_.event("prefs", {{"op", op}});
            else trace_.event("prefs", {{"op", op}, {"key", key}, {"value", value}});
        });
    born_.reserve(64);
    buildRoots_.reserve(64);
}

World::~World() {
    // The last scene unloads too: modules let go of it before its objects are freed (the
    // advertising thread, for one, must stop calling into them).
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->sceneUnloading(*this);
    // Free every object through the normal path so behaviours see onDestroy.
    std::vector<GameObject*> roots;
    objects_.roots(roots, true);
    for (GameObject* r : roots) destroyNow(*r);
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

// --- objects and builds ---------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
    GameObject& o = objects_.add(*this, std::move(name));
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
    while (objects_.size() > firstObject) destroyNow(objects_.at(objects_.size() - 1));
}

GameObject* World::find(std::string_view name) const { return objects_.find(name); }
GameObject* World::findWithTag(std::string_view tag) const { return objects_.findWithTag(tag); }
std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const { return objects_.findAllWithTag(tag); }

// --- activation -----------------------------------------------------------------------

void World::onBehaviourAttached(Behaviour& b) {
    hooks_.attach(b);
    GameObject& o = b.gameObject();
    if (o.dormant_ || !o.activeInHierarchy_) return;
    b.created_ = true;
    b.onCreate();
    if (b.enabled_ && o.activeInHierarchy_) enableBehaviour(b);
}

void World::enableBehaviour(Behaviour& b) {
    if (b.enabledCalled_) return;
    b.enabledCalled_ = true;
    hooks_.enable(b);
    b.onEnable();
}

void World::disableBehaviour(Behaviour& b) {
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    hooks_.disable(b);
    b.onDisable();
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
        scheduler_.stopAll(b);  // routines stop with their object; calls survive it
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

// --- destruction ----------------------------------------------------------------------

void World::destroy(GameObject& object, float delay) {
    if (object.destroyed_) return;
    if (delay > 0.0f) {
        destroys_.addLater(object, time_.time_ + delay);
        return;
    }
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroys_.add(object);
}

void World::destroyNow(GameObject& o) {
    if (o.destroyed_) return;
    deactivateTree(o);
    while (!o.children_.empty()) destroyNow(*o.children_.back());
    o.destroyed_ = true;
    for (auto& b : o.behaviours_) {
        scheduler_.forget(*b);
        if (b->created_) b->onDestroy();
        b->destroyed_ = true;
        hooks_.forget(*b);
    }
    if (o.parent_) std::erase(o.parent_->children_, &o);
    o.parent_ = nullptr;
    const std::unique_ptr<GameObject> doomed = objects_.remove(o);
}

void World::flushDestroys() {
    destroys_.flush([this](GameObject& o) { destroyNow(o); });
    hooks_.tidy();
}

// --- scenes ---------------------------------------------------------------------------

void World::registerScene(std::string name, SceneBuilder builder) { scenes_.add(std::move(name), std::move(builder)); }
bool World::hasScene(std::string_view name) const { return scenes_.has(name); }
std::vector<std::string> World::sceneNames() const { return scenes_.names(); }

void World::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log(fmt::format("Scene \"{}\" does not exist", name));
        return;
    }
    scenes_.request(name);
}

void World::unloadScene() {
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->sceneUnloading(*this);
    std::vector<GameObject*> roots;
    objects_.roots(roots, false);
    std::vector<std::weak_ptr<void>> lives;
    for (GameObject* r : roots) lives.push_back(r->lifeToken());
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (!lives[i].expired()) destroyNow(*roots[i]);
    flushDestroys();
}

bool World::loadSceneNow(std::string_view name) {
    const SceneBuilder* found = scenes_.builder(name);
    if (!found) {
        log(fmt::format("Scene \"{}\" does not exist", name));
        return false;
    }
    if (buildDepth_ > 0 || activating_ > 0 || inFrame_) {
        // Hooks are running on objects of the old scene: swap scenes when the frame ends.
        scenes_.request(name);
        return true;
    }
    const SceneBuilder builder = *found;  // the old scene may re-register while unloading
    unloadScene();
    scenes_.setCurrent(name);
    stampTrace();
    trace_.event("scene", {{"name", scenes_.current()}});
    build([&] { builder(*this); });
    // Routines' frames and small objects of sizes the scene has not kept come from these.
    blocks::reserve(kReservedBlockSize, kReservedBlocks);
    return true;
}

// --- the frame ------------------------------------------------------------------------

void World::redraw() {
    if (!rendering_ || inFrame_) return;
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->render(*this);
}

void World::frame(float realDelta) {
    if (suspended_) {
        // Nothing of the game runs under the overlay; touches on it never reach the game.
        input_.beginFrame();
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->suspendedFrame(*this, realDelta);
        return;
    }
    inFrame_ = true;
    // 2. Frame time. The clocks move before the events are taken, so that what taking them
    // traces carries this frame's stamp; the real time was measured before the call.
    advanceClocks(realDelta);
    takeInput();  // 1. the events queued since the last frame become this frame's input
    stepPhysics();  // 3. as many physics steps as the game time allows
    hooks_.runFirstFrames();  // 4. first-frame hooks of behaviours enabled since the last frame
    hooks_.runUpdates();  // 5. every-frame hooks, in attach order
    runScheduled();  // 6. due calls, routines whose waits are over, delayed destroys
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->afterUpdate(*this);  // 7. visibility
    renderAndEnd();  // 8. render, the frame's destroys and a pending scene load
    ++time_.frameCount_;
}

void World::advanceClocks(float realDelta) {
    time_.unscaledDeltaTime_ = realDelta;
    time_.unscaledTime_ += realDelta;
    time_.deltaTime_ = realDelta * time_.timeScale_;
    time_.time_ += static_cast<double>(time_.deltaTime_);
    stampTrace();
}

void World::takeInput() {
    input_.beginFrame();
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->beginFrame(*this);
}

void World::stepPhysics() {
    // Each step: physics-step hooks, then the modules (the physics world moves the bodies and
    // dispatches the step's trigger entries). None while the time scale is 0.
    const double step = time_.fixedDeltaTime_;
    while (time_.physicsTime_ + step <= time_.time_ + kTimeEpsilon) {
        time_.physicsTime_ += step;
        time_.inPhysicsStep_ = true;
        hooks_.runFixedUpdates();
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->physicsStep(*this, time_.fixedDeltaTime_);
        time_.inPhysicsStep_ = false;
    }
}

void World::runScheduled() {
    scheduler_.runDueCalls();
    scheduler_.runRoutines();
    // A delayed destroy that comes due joins this frame's destroys.
    if (destroys_.delayed() > 0) destroys_.releaseDue(time_.time_, [this](GameObject& o) { destroy(o); });
}

void World::renderAndEnd() {
    if (rendering_)
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->render(*this);
    flushDestroys();
    inFrame_ = false;
    if (scenes_.requested()) loadSceneNow(scenes_.takeRequest());
}

}  // namespace engine
