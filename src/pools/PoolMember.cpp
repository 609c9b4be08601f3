/*
 * Passes the copy's activation, deactivation and destruction on to its pool until it is detached.
 */
#include "src/pools/PoolMember.h"

#include "src/pools/ObjectManager.h"

void PoolMember::onEnable() {
    if (owner_) owner_->slotTaken(kind_, slot_);
}

void PoolMember::onDisable() {
    if (owner_) owner_->slotFreed(kind_, slot_);
}

void PoolMember::onDestroy() {
    if (owner_) owner_->slotLost(kind_, slot_);
}
