#pragma once
/// The templates of the 33 pooled kinds: look, tag, collider and body of each.

class ObjectManager;

namespace scenes {

/// Sets every template field of `pools` (before its object is created).
void setPoolTemplates(ObjectManager& pools);

}  // namespace scenes
