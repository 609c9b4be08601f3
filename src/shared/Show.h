#pragma once
/// Showing and hiding the scene objects a behaviour is handed, any of which a scene may leave
/// out.

#include "engine/GameObject.h"

/// Activates or deactivates `o`; nothing without one.
inline void show(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

/// Whether `o` is there and shows: active, and its parents too.
inline bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
