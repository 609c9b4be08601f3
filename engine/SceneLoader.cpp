/*
 * Looks scenes up in the map and hands a waiting request over once.
 */
#include "engine/SceneLoader.h"

#include <utility>

namespace engine {

const SceneLoader::Builder* SceneLoader::builder(std::string_view name) const {
    const auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneLoader::names() const {
    std::vector<std::string> names;
    for (const auto& entry : scenes_) names.push_back(entry.first);
    return names;
}

std::string SceneLoader::takeRequest() {
    std::string next = std::move(pending_);
    // A moved-from string has an unspecified value; this clear is what makes `requested()` false.
    pending_.clear();
    return next;
}

}  // namespace engine
