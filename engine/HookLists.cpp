#include "engine/HookLists.h"

#include <algorithm>

namespace engine {

namespace {
bool entryBefore(const HookList::Entry& entry, std::uint64_t order) { return entry.order < order; }
}  // namespace

HookLists::HookLists() {
    startQueue_.reserve(2048);  // a wave of pooled objects seen for the first time
    updates_.entries.reserve(4096);  // every pooled object of the game scene in play at once
    fixedUpdates_.entries.reserve(256);
}

void HookLists::enable(Behaviour& b) {
    if (b.hooks_ & ~b.listed_) list(b);
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.push_back(&b);
    }
}

void HookLists::disable(Behaviour& b) {
    for (auto [bit, list] : listed())
        if (b.listed_ & bit) list->untidy = true;
}

void HookLists::list(Behaviour& b) {
    for (auto [bit, list] : listed()) {
        if (!(b.hooks_ & bit) || (b.listed_ & bit)) continue;
        auto& entries = list->entries;
        const auto at = std::lower_bound(entries.begin(), entries.end(), b.order_, entryBefore);
        const auto index = static_cast<std::size_t>(at - entries.begin());
        entries.insert(at, {b.order_, &b});
        // One that comes before the running entry waits for the next round, as it always did.
        if (list->running && index <= list->cursor) ++list->cursor;
        b.listed_ |= bit;
    }
}

void HookLists::forget(Behaviour& b) {
    if (b.startQueued_) std::replace(startQueue_.begin(), startQueue_.end(), &b, static_cast<Behaviour*>(nullptr));
    if (!b.listed_) return;
    for (auto [bit, list] : listed()) {
        if (!(b.listed_ & bit)) continue;
        auto& entries = list->entries;
        const auto at = std::lower_bound(entries.begin(), entries.end(), b.order_, entryBefore);
        if (at != entries.end() && at->behaviour == &b) at->behaviour = nullptr;
        list->untidy = true;
    }
    b.listed_ = 0;
}

void HookLists::tidy() {
    for (auto [hookBit, list] : listed()) {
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

void HookLists::runFirstFrames() {
    // A start may enable more behaviours: they join the queue and start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;  // freed before its first frame
        b->startQueued_ = false;
        if (b->destroyed_ || b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->start();
    }
    startQueue_.clear();
}

void HookLists::run(HookList& list, void (Behaviour::*hook)()) {
    list.running = true;
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        Behaviour* b = list.entries[list.cursor].behaviour;
        if (b && b->started_ && b->isActiveAndEnabled()) (b->*hook)();
    }
    list.running = false;
}

}  // namespace engine
