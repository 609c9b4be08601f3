#pragma once
/// Files shipped with the game (sprites, sounds, text resources), found under one folder.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Locates the asset folder and loads text resources by name.
class Resources {
public:
    /// `root` empty: the folder next to the executable, else the build's asset folder.
    explicit Resources(std::string root = {});
    /// The asset folder in use.
    const std::string& root() const { return root_; }
    /// The full path of `relative` under the asset folder.
    std::string path(std::string_view relative) const;

    /// The file name of a text resource: "stage 0" is stage_0.txt.
    /// Names are letters, digits, spaces, '_' and '-' only; anything else (a path) is refused.
    static std::optional<std::string> textFileName(std::string_view name);
    /// The text of resource `name` in the asset folder's subfolder `folder` (the caller's
    /// own, never outside input), or nothing when the name is refused or the file is missing.
    std::optional<std::string> loadText(std::string_view folder, std::string_view name) const;

private:
    std::string root_;
};

}  // namespace engine
