#pragma once
/// Marks a pooled copy's slot free or taken whenever the copy is deactivated or activated,
/// by whoever does it, so the pool finds its lowest free slot without scanning every copy.

#include "engine/Behaviour.h"

class ObjectManager;

class PoolMember : public engine::Behaviour {
public:
    PoolMember(ObjectManager* owner, int kind, int slot) : owner_(owner), kind_(kind), slot_(slot) {}

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// The copy no longer belongs to a pool (its slot was refilled, or the pools are gone).
    void detach() { owner_ = nullptr; }

private:
    ObjectManager* owner_;
    int kind_;
    int slot_;
};
