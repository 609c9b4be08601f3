#pragma once
/// The scene loader's book: the scenes a world can build, the one it has and the one asked for.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// The registered scenes by name, the scene loaded last and a load asked for the end of the
/// frame. The `World` runs the load itself (unload, then build), since that touches every
/// part; this keeps what the load needs to know.
/// Owned by the `World`.
class SceneLoader {
public:
    /// Builds a scene's objects into the world.
    using Builder = std::function<void(World&)>;

    /// Makes `name` loadable, replacing a scene of that name.
    void add(std::string name, Builder builder) { scenes_[std::move(name)] = std::move(builder); }
    /// Whether a scene of that name is registered.
    bool has(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }
    /// The builder of `name`, or nullptr.
    /// @warning Registering `name` again replaces what the pointer shows: copy the builder
    /// before running anything that may (an unloading scene may).
    const Builder* builder(std::string_view name) const;
    /// Every registered name, sorted.
    std::vector<std::string> names() const;

    /// The scene loaded last ("" before the first).
    const std::string& current() const { return current_; }
    /// Records `name` as the scene loaded.
    void setCurrent(std::string_view name) { current_ = std::string(name); }

    /// Asks for `name` to be loaded when the frame ends (a later request replaces it).
    void request(std::string_view name) { pending_ = std::string(name); }
    /// Whether a load is waiting for the end of the frame.
    bool requested() const { return !pending_.empty(); }
    /// The scene asked for, which is no longer waiting.
    std::string takeRequest();

private:
    std::map<std::string, Builder, std::less<>> scenes_;
    std::string current_;
    std::string pending_;
};

}  // namespace engine
