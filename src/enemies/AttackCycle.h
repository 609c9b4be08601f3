#pragma once
/// The attack cycle the stage bosses and the station share: a stop, then a pattern picked at
/// random, its volleys, a pause, the next pick, until the fight ends. What differs between
/// them (pauses, the forward fan, the patterns' sizes, the beams) is a `CycleSettings`.

#include <span>

#include "engine/Math.h"
#include "engine/World.h"
#include "src/enemies/BossPatterns.h"

namespace boss_patterns {

/// The patterns of a cycle, as `PickPattern` numbers them; the beams come after the bullets.
enum Pattern : int { kForward = 0, kSpray = 1, kArc = 2, kRing = 3, kFirstBeam = 4 };

/// What one fighter's cycle is made of.
struct CycleSettings {
    float stopToThink;  ///< seconds from the stop to the first pick
    float pauseAfterPattern;  ///< from a bullet pattern's last volley to the next pick
    float pauseAfterBeam;  ///< from the beams going off to the next pick
    int lastPattern;  ///< the highest pattern it picks: one past the bullets per kind of beam
    std::span<const engine::Vec2> forwardFan;  ///< the forward pattern's directions
    float sprayMagnitude;  ///< the aimed spray's bullet impulse
    float arcMagnitude;  ///< the waving arc's
    int ringEven;  ///< bullets in the even rings
    int ringOdd;  ///< and in the odd ones, so that two rings do not line up
    float ringMagnitude;
};

/// The cycle's steps for a fighter class `Owner` (the boss's `EnemyScript`, the `station`).
/// The owner keeps its own member operations by their design names (each runs the step here)
/// and gives the cycle: its `kCycle` settings, `Muzzle()`, `Schedule<Step>(name, delay)` (an
/// `invoke` of its own), `BeamsOn(pattern)`, and the fields `objectManager`, `player`,
/// `manager`, `patternIndex`, `curPatternCount`, `maxPatternCount`, `flagLaserOK`.
template <class Owner>
struct AttackCycle {
    /// After the stop: the first pick comes `stopToThink` later.
    static void AfterStop(Owner& o) { o.template Schedule<&Owner::Think>("Think", Owner::kCycle.stopToThink); }

    /// Picks the next pattern and fires its first volley (or turns the beams on).
    static void Think(Owner& o) {
        if (!o.gameObject().activeSelf()) return;
        o.patternIndex =
            PickPattern(o.world().random(), StageIndex(o.manager), o.flagLaserOK, Owner::kCycle.lastPattern);
        o.curPatternCount = 0;
        switch (o.patternIndex) {
        case kForward: o.FireForward(); break;
        case kSpray: o.FireShot(); break;
        case kArc: o.FireArc(); break;
        case kRing: o.FireAround(); break;
        default: o.BeamsOn(o.patternIndex); break;
        }
    }

    static void FireForward(Owner& o) {
        if (!o.gameObject().activeSelf()) return;
        o.world().log("Fire Forward");
        FireFan(o.objectManager, o.Muzzle(), Owner::kCycle.forwardFan, 10);
        NextVolley<&Owner::FireForward>(o, "FireForward", 0.5f);
    }

    static void FireShot(Owner& o) {
        if (!o.gameObject().activeSelf()) return;
        FireSpray(o.objectManager, o.world().random(), o.Muzzle(), o.player, Owner::kCycle.sprayMagnitude);
        NextVolley<&Owner::FireShot>(o, "FireShot", 1.5f);
    }

    static void FireArc(Owner& o) {
        if (!o.gameObject().activeSelf()) return;
        boss_patterns::FireArc(o.objectManager, o.Muzzle(), o.curPatternCount, VolleyCount(o.maxPatternCount, kArc),
                               Owner::kCycle.arcMagnitude);
        NextVolley<&Owner::FireArc>(o, "FireArc", 0.15f);
    }

    static void FireAround(Owner& o) {
        if (!o.gameObject().activeSelf()) return;
        const int count = RingSize(o.curPatternCount, Owner::kCycle.ringEven, Owner::kCycle.ringOdd);
        FireRing(o.objectManager, o.Muzzle(), count, Owner::kCycle.ringMagnitude);
        NextVolley<&Owner::FireAround>(o, "FireAround", 1.5f);
    }

    /// After the beams go off: the next pick.
    static void AfterBeams(Owner& o) { o.template Schedule<&Owner::Think>("Think", Owner::kCycle.pauseAfterBeam); }

private:
    /// Counts the volley just fired and schedules the next one, or the next pick after the last.
    template <auto Again>
    static void NextVolley(Owner& o, const char* name, float pause) {
        ++o.curPatternCount;
        if (o.curPatternCount < VolleyCount(o.maxPatternCount, o.patternIndex)) o.template Schedule<Again>(name, pause);
        else o.template Schedule<&Owner::Think>("Think", Owner::kCycle.pauseAfterPattern);
    }
};

}  // namespace boss_patterns
