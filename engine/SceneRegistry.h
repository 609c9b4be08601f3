#pragma once
/// The scenes a program offers, so that the runner can list and load them.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// A scene a program offers: its name and how to build it.
struct SceneEntry {
    std::string name;
    void (*build)(World&);
};

/// The process's list of scenes, filled by an explicit call of the program (the game's
/// `scenes::registerScenes`, a test's own scenes) before a run starts; the first added is
/// the scene a run starts with by default.
/// @warning Nothing fills it by itself: a program that never adds a scene runs none.
class SceneRegistry {
public:
    /// Adds a scene at the end of the list, or replaces the build of one of that name in
    /// its place (so that adding the same scenes twice changes nothing).
    static void add(std::string_view name, void (*build)(World&));
    /// Every scene, in the order added.
    static const std::vector<SceneEntry>& all();
    /// Registers every scene with `world`.
    static void registerAll(World& world);
    /// The scene a run starts with: the first added, or "" when there is none.
    static std::string first();
};

}  // namespace engine
