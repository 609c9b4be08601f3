#pragma once
/// The world: the front of a running game. It owns the services every behaviour may reach
/// and hands the work of a frame to its parts, the way Box2D's b2World hands a step to its
/// contact manager and broad phase: the object store (ObjectStore.h), the hook lists
/// (HookLists.h), the scheduler of calls and routines (Scheduler.h), the destroy queues
/// (DestroyQueue.h) and the scene loader (SceneLoader.h). Activation, builds and the frame's
/// order are the world's own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/DestroyQueue.h"
#include "engine/GameObject.h"
#include "engine/HookLists.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Module.h"
#include "engine/ObjectStore.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/SceneLoader.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/Trace.h"

namespace engine {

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
        /// The player can choose a replay file to watch (a browser page's file chooser), so the
        /// settings pages offer WATCH REPLAY; a replay of such a run lays its pages out the same.
        bool replayChooser = false;
        /// The run plays a recorded replay: the recording's own taps press the controls again,
        /// and nothing they press may open a chooser.
        bool playsReplay = false;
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
    /// Whether the settings pages offer WATCH REPLAY (`Options::replayChooser`).
    bool replayChooser() const { return options_.replayChooser; }
    /// Whether the run plays a recorded replay (`Options::playsReplay`).
    bool playsReplay() const { return options_.playsReplay; }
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
    /// The hook lists, to see what a frame visits (tests, benchmarks).
    const HookLists& hookLists() const { return hooks_; }
    /// The scheduler, to see what is pending (tests, benchmarks).
    const Scheduler& scheduler() const { return scheduler_; }

    // --- scenes -----------------------------------------------------------------------
    /// Builds a scene's objects into the world.
    using SceneBuilder = SceneLoader::Builder;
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
    const std::string& sceneName() const { return scenes_.current(); }

    /// Asks the run to end after this frame.
    void quit() { quitRequested_ = true; }
    /// Whether `quit` was called.
    bool quitRequested() const { return quitRequested_; }

    // --- the frame --------------------------------------------------------------------
    /// Runs one frame with `realDelta` seconds of unscaled time (already capped by the caller),
    /// in the phases the comments of World.cpp's `frame` number: clocks, input, physics steps,
    /// first frames, every-frame hooks, calls and routines, after-update work (visibility),
    /// render, then the frame's destroys and a pending scene load.
    void frame(float realDelta);
    /// Whether `render` hooks run this frame (the runner turns it off in headless runs).
    void setRendering(bool on) { rendering_ = on; }
    bool rendering() const { return rendering_; }
    /// Draws the world as the last frame left it, when rendering is on; nothing of the game
    /// runs (a watched replay on pause still shows its frame under the controls).
    void redraw();
    /// While suspended (a full-screen advertisement covers the game) `frame` runs no game
    /// code and moves no clock: it only takes the input and calls `Module::suspendedFrame`.
    void setSuspended(bool on) { suspended_ = on; }
    bool suspended() const { return suspended_; }

    /// The name an object carries in the trace.
    static std::string_view traceName(const GameObject& o) { return o.name(); }

private:
    friend class Behaviour;
    friend class GameObject;

    // builds: objects made between the two get their hooks at the outermost end
    std::size_t beginBuild();
    void endBuild(std::size_t first);
    void prepareNow(const Template& tmpl, int count);

    // activation: the hooks that run inside `setActive`, parent before children
    void activateTree(GameObject& o);
    void deactivateTree(GameObject& o);
    void enableBehaviour(Behaviour& b);
    void disableBehaviour(Behaviour& b);
    void onBehaviourAttached(Behaviour& b);
    void setActive(GameObject& o, bool active);
    void setParent(GameObject& o, GameObject* parent, bool keepWorld);

    // destruction and scenes
    void destroyNow(GameObject& o);
    void flushDestroys();
    void unloadScene();

    // the phases of a frame, in order
    void advanceClocks(float realDelta);
    void takeInput();
    void stepPhysics();
    void runScheduled();
    void renderAndEnd();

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

    ObjectStore objects_;
    HookLists hooks_;
    Scheduler scheduler_{time_, trace_, log_};
    DestroyQueue destroys_;
    SceneLoader scenes_;
    int buildDepth_ = 0;
    std::vector<GameObject*> born_;  // created in the current outermost build
    std::vector<GameObject*> buildRoots_;  // roots being activated, nested builds stacked on top
    struct Preparation {
        Template tmpl;
        int count;
    };
    std::vector<Preparation> preparations_;  // asked for inside the running build

    bool quitRequested_ = false;
    bool inFrame_ = false;
    int activating_ = 0;  ///< a finished build is running its activation hooks
    bool rendering_ = true;
    bool suspended_ = false;
};

}  // namespace engine
