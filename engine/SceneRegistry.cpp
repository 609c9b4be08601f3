/*
 * Gathers scenes from static constructors into one list sorted by order, from which a world is
 * filled and the default scene taken.
 */
#include "engine/SceneRegistry.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

namespace {
std::vector<SceneEntry>& entries() {
    // Built on the first call, so an `Add` in another source file may run before this file's own
    // statics.
    static std::vector<SceneEntry> list;  // filled during static initialisation
    return list;
}
}  // namespace

SceneRegistry::Add::Add(const char* name, void (*build)(World&), int order) {
    entries().push_back({name, build, order});
    // Stable, so scenes of equal order stay in the order they were added.
    std::stable_sort(entries().begin(), entries().end(),
                     [](const SceneEntry& a, const SceneEntry& b) { return a.order < b.order; });
}

const std::vector<SceneEntry>& SceneRegistry::all() { return entries(); }

void SceneRegistry::registerAll(World& world) {
    for (const SceneEntry& e : entries()) world.registerScene(e.name, e.build);
}

std::string SceneRegistry::first() { return entries().empty() ? std::string{} : entries().front().name; }

}  // namespace engine
