#pragma once
/// The world: the scene graph, the frame loop (Game Loop pattern), time, scheduled calls,
/// timed routines, templates and scenes, and the services every behaviour may reach.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Module.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Trace.h"

namespace engine {

/// The clocks of the world. Game time follows the time scale; unscaled time does not.
class Time {
public:
    /// Seconds of game time this frame (fixed 0.02 inside a physics step).
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Seconds of real (headless: fixed) time this frame, whatever the time scale.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Game time since the world started.
    double time() const { return time_; }
    /// Unscaled time since the world started (frames under a full-screen ad excluded).
    double unscaledTime() const { return unscaledTime_; }
    /// How fast game time runs (1 normal, 0 paused).
    float timeScale() const { return timeScale_; }
    /// The physics step in game seconds (0.02).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Frames completed so far (the frame running has this number).
    std::uint64_t frameCount() const { return frameCount_; }

private:
    friend class World;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double physicsTime_ = 0.0;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    bool inPhysicsStep_ = false;
    std::uint64_t frameCount_ = 0;
};

/// A template: a function that builds an object (its children, behaviours and values) on a
/// fresh root. `instantiate` makes a copy of it.
struct Template {
    /// The name the copy's root gets, and the function that builds the rest on it.
    std::string name;
    std::function<void(GameObject& root)> build;
    /// Whether the template can build anything.
    explicit operator bool() const { return static_cast<bool>(build); }
};

/// Everything a running game has. One per run; tests make their own.
/// @warning Objects, behaviours and routines belong to the world; keep raw pointers only to
/// things that outlive you, or hold a `Weak`.
class World {
public:
    /// How a world starts.
    struct Options {
        /// Seed of `random()`.
        std::uint64_t seed = 1;
        std::string prefsPath;  ///< "" keeps preferences in memory only
        std::string assetRoot;  ///< "" finds the build's asset folder
        bool quietLog = false;
        bool headless = true;  ///< no devices: silent audio, no haptics, scripted ads
        /// The game plays itself: its own pilot touches the screen, as a finger would.
        bool autoplay = false;
        /// Advertisements as in a window (their card, real time by the frames) even headless:
        /// a replay of a window's run.
        bool windowAds = false;
    };

    /// A world with no objects and no scene; register scenes, then load one.
    explicit World(Options options);
    World() : World(Options{}) {}
    /// Frees every object (their `onDestroy` hooks run) and every module.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- services -------------------------------------------------------------------
    /// The services every behaviour may reach (Service Locator).
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Prefs& prefs() { return *prefs_; }
    Input& input() { return input_; }
    Resources& resources() { return resources_; }
    Trace& trace() { return trace_; }
    Log& log() { return log_; }
    /// Whether the run has no devices (headless runs and tests): audio is tracked, not heard.
    bool headless() const { return options_.headless; }
    /// Whether the run was asked to play itself (`Options::autoplay`).
    bool autoplay() const { return options_.autoplay; }
    /// Whether advertisements behave as in a window (`Options::windowAds`).
    bool windowAds() const { return options_.windowAds; }
    /// Writes one diagnostic line (stderr unless quiet, and the trace).
    void log(std::string_view msg) { log_.write(msg); }

    /// Sets the time scale (0 pauses game time; every-frame hooks still run, with 0).
    /// Values are held to 0..100; NaN is logged and ignored.
    void setTimeScale(float scale);

    /// Adds a platform module; the world owns it. Modules run in the order added; one added
    /// during a frame (a service's first use) takes part from the current step on.
    template <class M, class... Args>
    M& addModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *m;
        modules_.push_back(std::move(m));
        return ref;
    }
    /// The first module of type M, or nullptr.
    /// @warning A linear search with casts: keep the result instead of asking every frame.
    template <class M>
    M* module() const {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }

    // --- objects ----------------------------------------------------------------------
    /// Creates an active object. Inside a build its hooks wait for the build's end;
    /// outside one they run as behaviours are added.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Runs `fn` as one build: objects created inside get their creation and activation
    /// hooks together when it returns (the outermost build decides).
    void build(const std::function<void()>& fn);
    /// A copy of `tmpl` at `position` with z rotation `rotation` (degrees). Its hooks have
    /// run when this returns, unless called inside another build.
    GameObject& instantiate(const Template& tmpl, Vec3 position, float rotation = 0.0f, GameObject* parent = nullptr);
    /// Readies play for `count` copies of `tmpl` alive at once: builds that many and frees
    /// them before any of their hooks runs, so their storage, and what their build loads
    /// (sprites), is at hand when the first copies are made. Inside a build (a scene's) it
    /// waits for the build's end, after the objects it made have been activated.
    void prepareCopies(const Template& tmpl, int count);
    /// Frees `object` (and its children) at the end of this frame, or after `delay` seconds
    /// of game time.
    void destroy(GameObject& object, float delay = 0.0f);

    /// The first active object with this name, or nullptr.
    GameObject* find(std::string_view name) const;
    /// The first active object with this tag, or nullptr.
    GameObject* findWithTag(std::string_view tag) const;
    /// Every active object with this tag, in creation order.
    /// @warning Builds a new vector each call: look objects up once, not every frame.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// Live objects, active or not.
    std::size_t objectCount() const { return objects_.size(); }

    // --- scenes -----------------------------------------------------------------------
    /// Builds a scene's objects into the world.
    using SceneBuilder = std::function<void(World&)>;
    /// Makes `name` loadable (replacing a scene of that name).
    void registerScene(std::string name, SceneBuilder builder);
    /// Whether a scene of that name is registered.
    bool hasScene(std::string_view name) const;
    /// Every registered name, sorted.
    std::vector<std::string> sceneNames() const;
    /// Loads the scene at the end of this frame. An unknown name is logged and ignored.
    void loadScene(std::string_view name);
    /// Loads the scene right away (start-up and tests). Called from a hook or a build, it
    /// waits for the end of the frame like `loadScene`.
    bool loadSceneNow(std::string_view name);
    /// The scene loaded last ("" before the first).
    const std::string& sceneName() const { return sceneName_; }

    /// Asks the run to end after this frame.
    void quit() { quitRequested_ = true; }
    /// Whether `quit` was called.
    bool quitRequested() const { return quitRequested_; }

    // --- the frame --------------------------------------------------------------------
    /// Runs one frame with `realDelta` seconds of unscaled time (already capped by the caller).
    void frame(float realDelta);
    /// Whether `render` hooks run this frame (the runner turns it off in headless runs).
    void setRendering(bool on) { rendering_ = on; }
    bool rendering() const { return rendering_; }
    /// While suspended (a full-screen advertisement covers the game) `frame` runs no game
    /// code and moves no clock: it only takes the input and calls `Module::suspendedFrame`.
    void setSuspended(bool on) { suspended_ = on; }
    bool suspended() const { return suspended_; }

    /// The name an object carries in the trace.
    static std::string_view traceName(const GameObject& o) { return o.name(); }

private:
    friend class Behaviour;
    friend class GameObject;

    struct Call {
        double due;
        std::uint64_t seq;
        Behaviour* owner;
        void (*fn)(Behaviour&);
        const char* name;
    };
    struct RoutineSlot {
        std::uint64_t id;
        Behaviour* owner;
        Routine::Handle handle;
        const char* name;
        bool stopped;
    };
    struct DelayedDestroy {
        double due;
        std::weak_ptr<void> life;
        GameObject* object;
    };
    /// The behaviours that may run one hook, in attach order: entries join when a behaviour
    /// is enabled and leave at the next tidy after it is disabled (a freed one leaves a hole
    /// at once), so a frame visits what is active, not every pooled object.
    struct HookList {
        struct Entry {
            std::uint64_t order;
            Behaviour* behaviour;
        };
        std::vector<Entry> entries;
        std::size_t cursor = 0;  ///< the entry running now, while `running`
        bool running = false;
        bool untidy = false;  ///< holds holes or disabled behaviours
    };
    struct ListedHook {
        std::uint8_t bit;
        HookList* list;
    };
    std::array<ListedHook, 2> listedHooks() {
        return {{{detail::kUpdateHook, &updates_}, {detail::kFixedUpdateHook, &fixedUpdates_}}};
    }

    // builds: objects made between the two get their hooks at the outermost end
    std::size_t beginBuild();
    void endBuild(std::size_t first);

    // hooks
    void activateTree(GameObject& o);
    void deactivateTree(GameObject& o);
    void enableBehaviour(Behaviour& b);
    void disableBehaviour(Behaviour& b);
    void onBehaviourAttached(Behaviour& b);
    void listBehaviour(Behaviour& b);
    void unlistFreed(Behaviour& b);
    void tidyHookLists();
    /// Runs `hook` of every started, active and enabled behaviour of `list`, in attach order;
    /// one enabled meanwhile runs too if it comes after the running one.
    void runHook(HookList& list, void (Behaviour::*hook)());
    void setActive(GameObject& o, bool active);
    void setParent(GameObject& o, GameObject* parent, bool keepWorld);

    // scheduled calls and routines
    void scheduleCall(Behaviour& owner, void (*fn)(Behaviour&), const char* name, float delay);
    void cancelCalls(Behaviour& owner, std::string_view name, bool all);
    bool hasCall(const Behaviour& owner, std::string_view name) const;
    void runDueCalls();
    RoutineHandle startRoutine(Behaviour& owner, Routine routine, const char* name);
    void stopRoutine(RoutineHandle h);
    void stopRoutinesOf(Behaviour& owner);
    void resumeRoutine(RoutineSlot& slot);
    void runRoutines();
    void endRoutine(RoutineSlot& slot, const char* state);

    // destruction
    void destroyNow(GameObject& o);
    void flushDestroys();
    void unloadScene();

    void traceActive(const GameObject& o, bool on);
    void stampTrace();

    Options options_;
    Time time_;
    Random random_;
    Log log_;
    Trace trace_;
    std::unique_ptr<Prefs> prefs_;
    Input input_;
    Resources resources_;
    std::vector<std::unique_ptr<Module>> modules_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    HookList updates_;  ///< behaviours with `update`
    HookList fixedUpdates_;  ///< behaviours with `fixedUpdate`
    std::uint64_t nextBehaviourOrder_ = 1;
    std::vector<Behaviour*> startQueue_;
    std::uint64_t nextObjectId_ = 1;
    int buildDepth_ = 0;
    std::vector<GameObject*> born_;  // created in the current outermost build
    std::vector<GameObject*> buildRoots_;  // roots being activated, nested builds stacked on top

    std::vector<Call> calls_;  // a min-heap on (due, seq)
    std::uint64_t nextCallSeq_ = 1;
    std::vector<RoutineSlot> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::uint64_t runningRoutine_ = 0;

    struct Preparation {
        Template tmpl;
        int count;
    };
    std::vector<Preparation> preparations_;  // asked for inside the running build
    void prepareNow(const Template& tmpl, int count);

    std::vector<GameObject*> pendingDestroy_;
    std::vector<GameObject*> destroyBatch_;  // scratch of flushDestroys
    std::vector<std::weak_ptr<void>> destroyLives_;
    bool flushing_ = false;
    std::vector<DelayedDestroy> delayedDestroy_;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    int activating_ = 0;  ///< a finished build is running its activation hooks
    bool rendering_ = true;
    bool suspended_ = false;
};

}  // namespace engine
