#pragma once
/// The game's scenes announce themselves here, so the runner can list and load them.

#include <string>
#include <vector>

namespace engine {

class World;

/// A scene the game offers: its name, how to build it, and its place in the list (the
/// lowest order is the scene a run starts with by default).
struct SceneEntry {
    std::string name;
    void (*build)(World&);
    int order;
};

class SceneRegistry {
public:
    /// Declare one `static engine::SceneRegistry::Add` per scene in its scene file.
    struct Add {
        /// Adds the scene during static initialisation.
        Add(const char* name, void (*build)(World&), int order);
    };
    /// Every scene, lowest order first.
    static const std::vector<SceneEntry>& all();
    /// Registers every scene with `world`.
    static void registerAll(World& world);
    /// The scene a run starts with: the lowest order, or "" when there is none.
    static std::string first();
};

}  // namespace engine
