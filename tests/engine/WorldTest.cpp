// Hook order, activation semantics, scheduled calls, routines, templates, destruction, scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

/// Records every hook it sees, prefixed with its label.
struct Recorder : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string label;
    // Called on every onEnable, after the hook is logged, and not cleared afterwards, so a test
    // can change the world from the middle of an activation.
    std::function<void(Recorder&)> onEnableDo;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), label(std::move(n)) {}
    void onCreate() override { log->push_back(label + ".create"); }
    void onEnable() override {
        log->push_back(label + ".enable");
        if (onEnableDo) onEnableDo(*this);
    }
    void start() override { log->push_back(label + ".start"); }
    void update() override { log->push_back(label + ".update"); }
    void onDisable() override { log->push_back(label + ".disable"); }
    void onDestroy() override { log->push_back(label + ".destroy"); }
};

struct Counter : Behaviour {
    int ticks = 0;
    int fixedTicks = 0;
    std::vector<double> firedAt;
    void update() override { ++ticks; }
    void fixedUpdate() override { ++fixedTicks; }
    void Fire() { firedAt.push_back(world().time().time()); }
    // Logs the time and schedules itself again half a game second later, which makes a one-shot
    // invoke repeat until it is cancelled.
    void Again() {
        firedAt.push_back(world().time().time());
        invoke<&Counter::Again>("Again", 0.5f);
    }
    // Marks the game time after each of three waits of one second. The vector is held by pointer
    // while the routine is suspended, so it must stay alive as long as the routine can still
    // resume.
    Routine Waits(std::vector<double>* marks) {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForSeconds{1.0f};
            marks->push_back(world().time().time());
        }
    }
};

constexpr float kDt = 1.0f / 60.0f;

// Runs whole frames of `dt`, rounded to the nearest count. The 0.5 matters: kDt as a float is
// slightly more than 1/60, so 1.0 / kDt is just under 60 and would be cut to 59 frames. `seconds`
// is frame time before the time scale, so with scale 0 the frames run but game time stands still.
void runSeconds(World& w, double seconds, float dt = kDt) {
    const auto frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) w.frame(dt);
}

}  // namespace

// Hooks held back by build() run when it ends, object by object with the parent first: create and
// then enable for p, then for c. In the next frame both starts run before the first update. An
// object that is not active in the hierarchy gets no hook at all, not even onCreate, which is why
// an active child under an inactive parent logs nothing.
TEST(WorldHooks, OrderAcrossCreationActivationAndFirstFrame) {
    struct Case {
        const char* what;
        bool parentActive;
        bool childActive;
        std::vector<std::string> afterBuild;
        std::vector<std::string> afterFrame;
    };
    const std::vector<Case> cases = {
        {"both active",
         true,
         true,
         {"p.create", "p.enable", "c.create", "c.enable"},
         {"p.start", "c.start", "p.update", "c.update"}},
        {"child created inactive", true, false, {"p.create", "p.enable"}, {"p.start", "p.update"}},
        {"parent inactive", false, true, {}, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        std::vector<std::string> log;  // outlives the world, which logs onDestroy
        World w;
        w.build([&] {
            GameObject& p = w.createObject("p");
            p.addComponent<Recorder>(&log, "p");
            GameObject& c = w.createObject("c", &p);
            c.addComponent<Recorder>(&log, "c");
            p.setActive(tc.parentActive);
            c.setActive(tc.childActive);
            EXPECT_TRUE(log.empty()) << "no hook runs inside a build";
        });
        EXPECT_EQ(log, tc.afterBuild);
        log.clear();
        w.frame(kDt);
        EXPECT_EQ(log, tc.afterFrame);
    }
}

// setActive runs the hooks of the whole subtree before it returns, so the log can be read without
// a frame. onCreate waits for the first activation, and later ones give only onEnable.
TEST(WorldHooks, ActivationIsSynchronousAndCreationRunsOnce) {
    std::vector<std::string> log;  // outlives the world, which logs onDestroy
    World w;
    GameObject* p = nullptr;
    w.build([&] {
        p = &w.createObject("p");
        p->addComponent<Recorder>(&log, "p");
        GameObject& c = w.createObject("c", p);
        c.addComponent<Recorder>(&log, "c");
        p->setActive(false);
    });
    EXPECT_TRUE(log.empty());
    p->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p.create", "p.enable", "c.create", "c.enable"}));
    log.clear();
    p->setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"p.disable", "c.disable"}));
    log.clear();
    p->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p.enable", "c.enable"})) << "creation runs only once";
    EXPECT_FALSE(p->children()[0]->getComponent<Recorder>() == nullptr);
}

// p's first behaviour switches its own object off from onEnable. Its onDisable runs at once,
// nested in that call, and the activation then stops: q and the child c were never created or
// enabled, so they get no onDisable either.
TEST(WorldHooks, DeactivationDuringAnActivationHookStopsTheRest) {
    std::vector<std::string> log;  // outlives the world, which logs onDestroy
    World w;
    GameObject* p = nullptr;
    w.build([&] {
        p = &w.createObject("p");
        auto& r = p->addComponent<Recorder>(&log, "p");
        r.onEnableDo = [](Recorder& self) { self.gameObject().setActive(false); };
        p->addComponent<Recorder>(&log, "q");
        GameObject& c = w.createObject("c", p);
        c.addComponent<Recorder>(&log, "c");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"p.create", "p.enable", "p.disable"}));
    EXPECT_FALSE(p->activeInHierarchy());
    w.frame(kDt);
    EXPECT_EQ(log.size(), 3u) << "no first frame or update for an inactive object";
}

TEST(WorldHooks, BehaviourAddedToALiveObjectRunsAtOnce) {
    std::vector<std::string> log;  // outlives the world, which logs onDestroy
    World w;
    GameObject& o = w.createObject("o");
    o.addComponent<Recorder>(&log, "o");
    EXPECT_EQ(log, (std::vector<std::string>{"o.create", "o.enable"}));
}

namespace {

/// Logs its every-frame and physics hooks; its `update` may run an action first.
struct Ticker : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string label;
    std::function<void()> onUpdate;
    Ticker(std::vector<std::string>* l, std::string n) : log(l), label(std::move(n)) {}
    // The label is logged before the action runs. std::exchange empties onUpdate first, so the
    // action runs once and the following frame shows the order without it.
    void update() override {
        log->push_back(label);
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void fixedUpdate() override { log->push_back(label + ".fixed"); }
};

}  // namespace

// The world keeps only active behaviours in its every-frame lists; objects switched off and on
// (pooled ones, mostly) must still run in attach order, and a switch during the loop must act
// as it does on a loop over every behaviour: one after the running one runs this frame.
TEST(WorldHooks, EveryFrameHooksKeepAttachOrderWhateverIsSwitchedMeanwhile) {
    struct Case {
        const char* what;
        std::vector<char> idleBefore;  ///< switched off a frame earlier (and so out of the lists)
        std::function<void(std::vector<GameObject*>&)> cDoes;  ///< run by C's update
        std::vector<std::string> frame;
        std::vector<std::string> next;
    };
    auto on = [](GameObject* o) { o->setActive(true); };
    auto off = [](GameObject* o) { o->setActive(false); };
    // C acts third, so what it does to A or B shows one frame later, while D and E still have
    // their turn ahead. In the first case A and D are idle and C switches both on: D joins this
    // frame, giving B, C, D, E, and A returns at the front in the next. In the last case D still
    // runs, since destroy takes effect at the end of the frame.
    const std::vector<Case> cases = {
        {"idle ones come back in their places",
         {'A', 'D'},
         [&](auto& o) { on(o[0]), on(o[3]); },
         {"B", "C", "D", "E"},
         {"A", "B", "C", "D", "E"}},
        {"one switched off later in the loop misses the frame",
         {},
         [&](auto& o) { off(o[1]), off(o[3]); },
         {"A", "B", "C", "E"},
         {"A", "C", "E"}},
        {"off and on again in one hook keeps its turn",
         {},
         [&](auto& o) { off(o[3]), on(o[3]); },
         {"A", "B", "C", "D", "E"},
         {"A", "B", "C", "D", "E"}},
        {"idle, then on, off and on",
         {'E'},
         [&](auto& o) { on(o[4]), off(o[4]), on(o[4]); },
         {"A", "B", "C", "D", "E"},
         {"A", "B", "C", "D", "E"}},
        {"a freed one leaves the lists",
         {},
         [&](auto& o) { o[1]->world().destroy(*o[3]); },
         {"A", "B", "C", "D", "E"},
         {"A", "B", "C", "E"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        std::vector<std::string> log;
        World w;
        std::vector<GameObject*> objects;
        std::vector<Ticker*> tickers;
        for (char c : std::string("ABCDE")) {
            objects.push_back(&w.createObject(std::string(1, c)));
            tickers.push_back(&objects.back()->addComponent<Ticker>(&log, std::string(1, c)));
        }
        w.setTimeScale(0.0f);  // every-frame hooks only
        w.frame(kDt);
        for (char c : tc.idleBefore) objects[static_cast<std::size_t>(c - 'A')]->setActive(false);
        w.frame(kDt);
        log.clear();
        tickers[2]->onUpdate = [&] { tc.cDoes(objects); };
        w.frame(kDt);
        EXPECT_EQ(log, tc.frame);
        log.clear();
        w.frame(kDt);
        EXPECT_EQ(log, tc.next);
    }
}

// A frame of 0.02 s holds one physics step, and the step comes before the updates. The log reads:
// A, B from the first frame; B.fixed, B while A is off; then A.fixed, B.fixed, A, B, with A back
// in front of B although it was switched on later.
TEST(WorldHooks, PhysicsStepHooksFollowActivationToo) {
    std::vector<std::string> log;
    World w;
    GameObject& a = w.createObject("A");
    a.addComponent<Ticker>(&log, "A");
    GameObject& b = w.createObject("B");
    b.addComponent<Ticker>(&log, "B");
    w.frame(0.0f);  // their first frame, no step
    a.setActive(false);
    w.frame(0.02f);
    a.setActive(true);
    w.frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "B.fixed", "B", "A.fixed", "B.fixed", "A", "B"}));
}

TEST(WorldHooks, FindByNameAndTagSeeOnlyActiveObjects) {
    World w;
    GameObject& a = w.createObject("Ship");
    a.setTag("Enemy");
    GameObject& b = w.createObject("Ship");
    b.setTag("Enemy");
    EXPECT_EQ(w.find("Ship"), &a);
    EXPECT_EQ(w.findAllWithTag("Enemy").size(), 2u);
    a.setActive(false);
    EXPECT_EQ(w.find("Ship"), &b);
    EXPECT_EQ(w.findWithTag("Enemy"), &b);
    EXPECT_EQ(w.find("nobody"), nullptr);
}

// One frame before the pause and 60 during it make 61 updates, and unscaled time covers all 61.
// After the pause one game second brings 50 physics steps, 0.02 s each. fixedBefore is read first
// so that a step in the opening frame would not disturb the counts.
TEST(WorldTime, TimeScaleZeroFreezesGameTimeButNotFrames) {
    World w;
    Counter& c = w.createObject("c").addComponent<Counter>();
    w.frame(kDt);
    const int fixedBefore = c.fixedTicks;
    w.setTimeScale(0.0f);
    runSeconds(w, 1.0);
    EXPECT_EQ(c.fixedTicks, fixedBefore) << "no physics step while paused";
    EXPECT_EQ(c.ticks, 61) << "every-frame hooks still run";
    EXPECT_FLOAT_EQ(w.time().deltaTime(), 0.0f);
    EXPECT_NEAR(w.time().unscaledTime(), 61 * kDt, 1e-4);
    w.setTimeScale(1.0f);
    runSeconds(w, 1.0);
    EXPECT_EQ(c.fixedTicks, 50 + fixedBefore);
}

// An ordering comparison with NaN is false, so a NaN clock or due time would never count as
// reached and whatever waits on it would hang. setTimeScale therefore keeps the old scale and logs
// one line, and a NaN wait ends on the first frame.
TEST(WorldTime, ANaNTimeScaleOrWaitDoesNotStopTheClock) {
    std::vector<std::string> lines;
    World w;
    w.log().setQuiet(true);
    w.log().setListener([&](std::string_view l) { lines.emplace_back(l); });
    struct Waiter : Behaviour {
        int woke = 0;
        Routine Wait(float s) {
            co_await WaitForSeconds{s};
            ++woke;
        }
    };
    Waiter& waiter = w.createObject("w").addComponent<Waiter>();
    w.setTimeScale(0.5f);
    w.setTimeScale(std::nanf(""));
    EXPECT_FLOAT_EQ(w.time().timeScale(), 0.5f);
    ASSERT_EQ(lines.size(), 1u);
    waiter.startRoutine(waiter.Wait(std::nanf("")), "Wait");
    w.frame(kDt);
    EXPECT_EQ(waiter.woke, 1);
    EXPECT_NEAR(w.time().time(), 0.5 * kDt, 1e-6);
}

// The due time is 0.1. After one frame of 0.05 the clock is short of it; after the second it reads
// 0.1, since 0.1f is exactly twice 0.05f, and being equal is enough. A call that has fired leaves
// the schedule, so isInvoking turns false.
TEST(WorldInvoke, FiresOnTheFirstFrameAtOrAfterItsDueTime) {
    World w;
    Counter& c = w.createObject("c").addComponent<Counter>();
    c.invoke<&Counter::Fire>("Fire", 0.1f);
    w.frame(0.05f);
    EXPECT_TRUE(c.firedAt.empty());
    w.frame(0.05f);
    ASSERT_EQ(c.firedAt.size(), 1u);
    EXPECT_NEAR(c.firedAt[0], 0.1, 1e-6);
    EXPECT_FALSE(c.isInvoking("Fire"));
}

// A scheduled call hangs on the life of its behaviour and not on activation, unlike a routine,
// which deactivation stops. Its due time is in game time, so the two paused seconds do not count
// and it fires after one further second.
TEST(WorldInvoke, SurvivesDeactivationAndFreezesWithTime) {
    World w;
    Counter& c = w.createObject("c").addComponent<Counter>();
    c.invoke<&Counter::Fire>("Fire", 1.0f);
    c.gameObject().setActive(false);
    w.setTimeScale(0.0f);
    runSeconds(w, 2.0);
    EXPECT_TRUE(c.firedAt.empty()) << "paused game time holds the call";
    w.setTimeScale(1.0f);
    runSeconds(w, 1.0);
    EXPECT_EQ(c.firedAt.size(), 1u) << "a scheduled call runs for an inactive object";
}

// A pending call goes with its behaviour. The scene change frees c and its call, while the
// survivor keeps its own, which fires within the two seconds. The second half does the same with
// destroy: the call is due in 0.5 s, but its object is gone after one frame.
TEST(WorldInvoke, EndsWithItsBehaviourAndItsScene) {
    World w;
    Counter* c = nullptr;
    w.registerScene("A", [&](World& world) {
        c = &world.createObject("c").addComponent<Counter>();
        c->invoke<&Counter::Fire>("Fire", 1.0f);
    });
    w.registerScene("B", [](World& world) { world.createObject("other"); });
    w.loadSceneNow("A");
    GameObject& survivor = w.createObject("survivor");
    survivor.setSurvivesSceneLoad(true);
    Counter& kept = survivor.addComponent<Counter>();
    kept.invoke<&Counter::Fire>("Fire", 1.0f);
    w.loadScene("B");
    w.frame(kDt);
    EXPECT_EQ(w.sceneName(), "B");
    EXPECT_EQ(w.find("c"), nullptr);
    runSeconds(w, 2.0);
    EXPECT_EQ(kept.firedAt.size(), 1u) << "the surviving object's call still runs";

    Counter& d = w.createObject("d").addComponent<Counter>();
    d.invoke<&Counter::Fire>("Fire", 0.5f);
    w.destroy(d.gameObject());
    w.frame(kDt);
    runSeconds(w, 1.0);  // would crash or fire if the call outlived its behaviour
    SUCCEED();
}

// Delay 0 fires in the first frame, at about 0.017 s, and Again then schedules the next call half
// a second on. The later ones fall due near 0.517 and 1.017 s, frames 31 and 61, so 60 more frames
// bring the count to 3.
TEST(WorldInvoke, ARepeatingCallWaitsForTheNextFrameAndCancelStopsIt) {
    World w;
    Counter& c = w.createObject("c").addComponent<Counter>();
    c.invoke<&Counter::Again>("Again", 0.0f);
    w.frame(kDt);
    EXPECT_EQ(c.firedAt.size(), 1u);
    runSeconds(w, 1.0);
    EXPECT_EQ(c.firedAt.size(), 3u);
    c.cancelInvoke("Again");
    runSeconds(w, 2.0);
    EXPECT_EQ(c.firedAt.size(), 3u);
}

// The wait counts game time: 300 paused frames add nothing, and 60 running ones give the first
// mark. Deactivation ends the routine for good, so the three seconds after switching back on add
// none. A fresh start then gives three more, 4 in all; 3.1 s rather than 3.0 leaves six frames of
// slack for waits that end slightly late.
TEST(WorldRoutine, WaitsInGameTimeAndStopsOnDeactivation) {
    World w;
    Counter& c = w.createObject("c").addComponent<Counter>();
    std::vector<double> marks;
    RoutineHandle h = c.startRoutine(c.Waits(&marks), "Waits");
    EXPECT_TRUE(h);
    w.setTimeScale(0.0f);
    runSeconds(w, 5.0);
    EXPECT_TRUE(marks.empty());
    w.setTimeScale(1.0f);
    runSeconds(w, 1.0);
    EXPECT_EQ(marks.size(), 1u);
    c.gameObject().setActive(false);
    c.gameObject().setActive(true);
    runSeconds(w, 3.0);
    EXPECT_EQ(marks.size(), 1u) << "deactivation stopped it and reactivation does not restart it";
    c.startRoutine(c.Waits(&marks), "Waits");
    runSeconds(w, 3.1);
    EXPECT_EQ(marks.size(), 4u);
}

// Both routines share a name and a behaviour, so only the handle tells them apart. The one left is
// destroyed with its object while it waits for its second mark.
TEST(WorldRoutine, StoppedByHandleOrByDestruction) {
    World w;
    Counter& c = w.createObject("c").addComponent<Counter>();
    std::vector<double> marks;
    RoutineHandle first = c.startRoutine(c.Waits(&marks), "Waits");
    c.startRoutine(c.Waits(&marks), "Waits");
    c.stopRoutine(first);
    runSeconds(w, 1.05);
    EXPECT_EQ(marks.size(), 1u) << "only the second routine is left";
    w.destroy(c.gameObject());
    w.frame(kDt);
    runSeconds(w, 3.0);
    EXPECT_EQ(marks.size(), 1u);
}

TEST(WorldRoutine, CannotStartOnAnInactiveObject) {
    std::vector<std::string> lines;
    World w;
    w.log().setListener([&](std::string_view l) { lines.emplace_back(l); });
    w.log().setQuiet(true);
    Counter& c = w.createObject("c").addComponent<Counter>();
    c.gameObject().setActive(false);
    std::vector<double> marks;
    EXPECT_FALSE(c.startRoutine(c.Waits(&marks), "Waits"));
    EXPECT_EQ(lines.size(), 1u);
}

TEST(WorldTemplates, InstantiateRunsHooksAndKeepsReferencesInsideTheCopy) {
    std::vector<std::string> log;  // outlives the world, which logs onDestroy
    World w;
    struct Link : Behaviour {
        GameObject* target = nullptr;
    };
    Template tmpl{"Ship", [&](GameObject& root) {
                      GameObject& gun = root.world().createObject("Gun", &root);
                      gun.transform().setLocalPosition({1, 0, 0});
                      root.addComponent<Link>().target = &gun;
                      root.addComponent<Recorder>(&log, "ship");
                  }};
    GameObject& a = w.instantiate(tmpl, {2, 3, 0}, 90.0f);
    GameObject& b = w.instantiate(tmpl, {-2, 0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"ship.create", "ship.enable", "ship.create", "ship.enable"}));
    EXPECT_EQ(a.getComponent<Link>()->target->parent(), &a);
    EXPECT_EQ(b.getComponent<Link>()->target->parent(), &b);
    // Gun sits at (1, 0) under the root. Turned by 90 degrees that is (0, 1), and added to the
    // root's (2, 3) it gives (2, 4).
    const Vec3 gun = a.children()[0]->transform().position();
    EXPECT_NEAR(gun.x, 2.0f, 1e-5);
    EXPECT_NEAR(gun.y, 4.0f, 1e-5) << "children follow the copy's rotation";
}

// The first object's onEnable makes a copy while the outer build is still activating its own
// objects. The copy's create and enable run to the end inside that hook, and then the outer list
// goes on with `second`, which must be neither lost nor run twice.
TEST(WorldTemplates, ACopyMadeByAnActivationHookLeavesTheRestOfTheBuildIntact) {
    std::vector<std::string> log;
    World w;
    Template spark{"Spark", [&](GameObject& root) { root.addComponent<Recorder>(&log, "spark"); }};
    w.build([&] {
        auto& first = w.createObject("first").addComponent<Recorder>(&log, "first");
        first.onEnableDo = [&](Recorder& r) { r.world().instantiate(spark, {}); };
        w.createObject("second").addComponent<Recorder>(&log, "second");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"first.create", "first.enable", "spark.create", "spark.enable",
                                             "second.create", "second.enable"}));
    EXPECT_NE(w.find("Spark"), nullptr);
}

TEST(WorldTemplates, DestroyTakesEffectAtTheEndOfTheFrameOrAfterItsDelay) {
    std::vector<std::string> log;  // outlives the world, which logs onDestroy
    World w;
    GameObject& o = w.createObject("fx");
    o.addComponent<Recorder>(&log, "fx");
    Weak<GameObject> weak(&o);
    // Due at 0.5 s: after 24 frames (0.4 s) the object is alive, after 36 (0.6 s) it is gone and
    // the weak reference has become empty.
    w.destroy(o, 0.5f);
    runSeconds(w, 0.4);
    EXPECT_TRUE(weak);
    runSeconds(w, 0.2);
    EXPECT_FALSE(weak);
    EXPECT_EQ(log.back(), "fx.destroy");
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(WorldTemplates, ACopyMadeWhereAFreedOneWasIsAFreshCopy) {
    std::vector<std::string> log;  // outlives the world, which logs onDestroy
    World w;
    struct Fade : Behaviour {
        float alpha = 1.0f;
        int steps = 0;
        float rate = 0.0f;  // set by the build
        void update() override {
            alpha -= rate;
            ++steps;
        }
    };
    Template tmpl{"Flash", [&](GameObject& root) {
                      root.addComponent<Recorder>(&log, "flash");
                      root.addComponent<Fade>().rate = 0.25f;
                  }};
    GameObject& first = w.instantiate(tmpl, {1, 0, 0});
    // Tag, scale and the Fade values are changed so that anything left over in the reused storage
    // would show in the second copy. Three frames bring alpha down from 1 to 0.25.
    first.setTag("Spent");
    first.transform().setLocalScale({3, 3, 3});
    runSeconds(w, 0.05);
    const void* firstStorage = &first;
    Weak<GameObject> old(&first);
    w.destroy(first);
    w.frame(kDt);
    ASSERT_FALSE(old);
    log.clear();

    GameObject& second = w.instantiate(tmpl, {2, 0, 0});
    EXPECT_EQ(static_cast<const void*>(&second), firstStorage) << "the freed copy's storage is used again";
    // The old reference and the new object share an address, so a weak reference must tell lives
    // apart by something other than the pointer.
    EXPECT_FALSE(old) << "a reference to the freed copy stays expired";
    EXPECT_TRUE(Weak<GameObject>(&second));
    EXPECT_EQ(log, (std::vector<std::string>{"flash.create", "flash.enable"}));
    EXPECT_EQ(second.tag(), "Untagged");
    EXPECT_EQ(second.transform().localScale().x, 1.0f);
    EXPECT_EQ(second.transform().position().x, 2.0f);
    EXPECT_EQ(second.behaviours().size(), 2u);
    const Fade* fade = second.getComponent<Fade>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->alpha, 1.0f);
    EXPECT_EQ(fade->steps, 0);
    EXPECT_EQ(fade->rate, 0.25f);
    w.frame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"flash.create", "flash.enable", "flash.start", "flash.update"}));
    EXPECT_EQ(fade->steps, 1);
}

// Prepared copies are built in advance but are not part of the scene: they log no hook, find does
// not see them and objectCount leaves them out. Asked for inside a build, they are made when it
// ends; outside one, at once, as `built` going from 3 to 5 shows.
TEST(WorldTemplates, ReadiedCopiesRunNoHooksAndLeaveTheSceneAsItWas) {
    std::vector<std::string> log;
    World w;
    int built = 0;
    Template spark{"Spark", [&](GameObject& root) {
                       ++built;
                       root.world().createObject("Tail", &root).addComponent<Recorder>(&log, "tail");
                       root.addComponent<Recorder>(&log, "spark");
                   }};
    w.build([&] {
        w.prepareCopies(spark, 3);
        EXPECT_EQ(built, 0) << "inside a build the copies wait for its end";
        auto& pool = w.createObject("pool").addComponent<Recorder>(&log, "pool");
        // An activation that makes objects of its own, as a pool filling does.
        pool.onEnableDo = [&](Recorder& r) { r.world().createObject("member"); };
    });
    EXPECT_EQ(built, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"pool.create", "pool.enable"}));
    EXPECT_EQ(w.objectCount(), 2u);
    EXPECT_EQ(w.find("Spark"), nullptr);
    EXPECT_EQ(w.find("Tail"), nullptr);
    w.prepareCopies(spark, 2);
    EXPECT_EQ(built, 5);
    EXPECT_EQ(w.objectCount(), 2u);
    w.frame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"pool.create", "pool.enable", "pool.start", "pool.update"}));
    GameObject& copy = w.instantiate(spark, {});
    EXPECT_EQ(copy.children().size(), 1u);
    EXPECT_EQ(log.back(), "tail.enable");
    EXPECT_EQ(w.objectCount(), 4u);
}

// The onDestroy of `a` asks for the destruction of `b` while the world is already destroying. `b`
// must still go in that same frame, so requests made during the pass have to be picked up before
// it ends.
TEST(WorldTemplates, ADestroyAskedForByOnDestroyHappensInTheSameFrame) {
    World w;
    struct Takes : Behaviour {
        GameObject* other = nullptr;
        void onDestroy() override { world().destroy(*other); }
    };
    for (int round = 0; round < 3; ++round) {  // the destroy lists are reused frame after frame
        SCOPED_TRACE(round);
        GameObject& b = w.createObject("b");
        Weak<GameObject> weakB(&b);
        GameObject& a = w.createObject("a");
        a.addComponent<Takes>().other = &b;
        w.destroy(a);
        w.frame(kDt);
        EXPECT_FALSE(weakB);
        EXPECT_EQ(w.objectCount(), 0u);
    }
}

TEST(WorldScenes, UnknownSceneIsLoggedAndIgnored) {
    std::vector<std::string> lines;
    World w;
    w.log().setListener([&](std::string_view l) { lines.emplace_back(l); });
    w.log().setQuiet(true);
    w.registerScene("A", [](World& world) { world.createObject("a"); });
    ASSERT_TRUE(w.loadSceneNow("A"));
    w.loadScene("Nowhere");
    w.frame(kDt);
    EXPECT_EQ(w.sceneName(), "A");
    EXPECT_NE(w.find("a"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Nowhere"), std::string::npos);
}

// `fresh` is created before the loader, so it is already waiting for its first frame when the
// change to B is asked for in the middle of loading A.
TEST(WorldScenes, LoadingASceneFromAHookFreesObjectsWaitingForTheirFirstFrame) {
    World w;
    struct Loader : Behaviour {
        void onEnable() override { world().loadSceneNow("B"); }
    };
    w.registerScene("A", [](World& world) {
        world.createObject("fresh").addComponent<Counter>();
        world.createObject("loader").addComponent<Loader>();
    });
    w.registerScene("B", [](World& world) { world.createObject("b").addComponent<Counter>(); });
    w.loadSceneNow("A");  // the loader's activation asks for B before any first frame
    w.frame(kDt);  // must not touch freed behaviours (asan catches it)
    EXPECT_EQ(w.sceneName(), "B");
    EXPECT_EQ(w.find("fresh"), nullptr);
    ASSERT_NE(w.find("b"), nullptr);
    w.frame(kDt);
    // Two frames have run, yet the count is 1, so this counter was updated in only one of them.
    EXPECT_EQ(w.find("b")->getComponent<Counter>()->ticks, 1);
}

TEST(WorldModules, AModuleAddedDuringTheFrameIsSafe) {
    World w;
    struct Late : Module {};
    struct Adder : Module {
        void beginFrame(World& world) override {
            // Without this check each frame would add another Late. The module joins from inside
            // beginFrame, while the world is calling its modules, so growing that list must not
            // upset the loop.
            if (!world.module<Late>()) world.addModule<Late>();
        }
    };
    w.addModule<Adder>();
    for (int i = 0; i < 3; ++i) w.frame(kDt);
    EXPECT_NE(w.module<Late>(), nullptr);
}
