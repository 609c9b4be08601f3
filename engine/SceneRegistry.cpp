/*
 * Keeps one process-wide list of scene builders and passes it, entry by entry, to a world.
 */
#include "engine/SceneRegistry.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

namespace {
std::vector<SceneEntry>& entries() {
    // Built on first use, so an `add` during static initialization still finds a live list.
    static std::vector<SceneEntry> list;
    return list;
}
}  // namespace

void SceneRegistry::add(std::string_view name, void (*build)(World&)) {
    auto& list = entries();
    const auto it = std::find_if(list.begin(), list.end(), [name](const SceneEntry& e) { return e.name == name; });
    // Overwriting in place keeps the entry's position, and so what `first()` returns.
    if (it != list.end()) it->build = build;
    else list.push_back({std::string(name), build});
}

const std::vector<SceneEntry>& SceneRegistry::all() { return entries(); }

void SceneRegistry::registerAll(World& world) {
    for (const SceneEntry& e : entries()) world.registerScene(e.name, e.build);
}

std::string SceneRegistry::first() { return entries().empty() ? std::string{} : entries().front().name; }

}  // namespace engine
