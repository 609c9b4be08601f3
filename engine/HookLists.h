#pragma once
/// The hook lists: which behaviours the every-frame and physics-step hooks visit, and which
/// wait for their first frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

/// The behaviours that may run one listed hook, in attach order. Entries join when a
/// behaviour is enabled and leave at the next tidy after it is disabled (a freed one leaves a
/// hole at once), so a frame visits what is active, not every pooled object.
struct HookList {
    /// One listed behaviour and its attach order (the list's sort key).
    struct Entry {
        std::uint64_t order;
        Behaviour* behaviour;  ///< nullptr: freed since the last tidy
    };
    std::vector<Entry> entries;
    std::size_t cursor = 0;  ///< the entry running now, while `running`
    bool running = false;
    bool untidy = false;  ///< holds holes or disabled behaviours
};

/// The lists of the hooks a world runs for many behaviours at once: `update`, `fixedUpdate`
/// and the first-frame `start`. The world tells it when a behaviour is attached, enabled,
/// disabled or freed; it never calls `onEnable`/`onDisable` itself.
/// Owned by the `World`; it holds behaviours by pointer and owns none of them.
class HookLists {
public:
    /// Empty lists, with room for the game scene's pooled objects.
    HookLists();
    HookLists(const HookLists&) = delete;
    HookLists& operator=(const HookLists&) = delete;

    /// Gives a newly attached behaviour its place in every list's order.
    void attach(Behaviour& b) { b.order_ = nextOrder_++; }
    /// Lists `b` for the hooks it overrides and, if it has not started, for its first frame.
    /// Called as it is enabled, before its `onEnable`.
    void enable(Behaviour& b);
    /// Marks the lists that hold `b` for the next tidy. Its entries stay until then, so a
    /// list being run keeps its places.
    void disable(Behaviour& b);
    /// Takes a freed behaviour out of every list at once (its entries become holes).
    void forget(Behaviour& b);
    /// Drops the holes and the disabled behaviours' entries of every list not running now.
    void tidy();

    /// Runs `start` of every behaviour queued since the last call that is still active and
    /// enabled, in the order they were enabled.
    void runFirstFrames();
    /// Runs `update` of every started, active and enabled behaviour, in attach order. One
    /// enabled meanwhile runs too if it comes after the running one.
    void runUpdates() { run(updates_, &Behaviour::update); }
    /// Runs `fixedUpdate` the same way.
    void runFixedUpdates() { run(fixedUpdates_, &Behaviour::fixedUpdate); }

    /// The entries of the every-frame list (holes and disabled ones until the next tidy).
    std::size_t updateEntries() const { return updates_.entries.size(); }
    /// The entries of the physics-step list.
    std::size_t fixedUpdateEntries() const { return fixedUpdates_.entries.size(); }
    /// Behaviours waiting for their first frame (freed ones leave holes until it comes).
    std::size_t firstFramesWaiting() const { return startQueue_.size(); }

private:
    struct ListedHook {
        std::uint8_t bit;
        HookList* list;
    };
    std::array<ListedHook, 2> listed() {
        return {{{detail::kUpdateHook, &updates_}, {detail::kFixedUpdateHook, &fixedUpdates_}}};
    }
    void list(Behaviour& b);
    static void run(HookList& list, void (Behaviour::*hook)());

    HookList updates_;  ///< behaviours with `update`
    HookList fixedUpdates_;  ///< behaviours with `fixedUpdate`
    std::vector<Behaviour*> startQueue_;  ///< nullptr: freed before its first frame
    std::uint64_t nextOrder_ = 1;
};

}  // namespace engine
