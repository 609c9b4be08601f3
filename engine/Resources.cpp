/*
 * Fixes the asset folder at construction and builds paths from it; a text resource's name is
 * checked before the disk is touched, and a refused name, a failed open or a read error all give
 * nothing.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string findRoot() {
    std::error_code ec;
    // When this link cannot be read, `ec` is set and the choice falls through to the build's
    // folder or the relative "assets".
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
#ifdef STARLANCE_BUILD_ASSET_DIR
    return STARLANCE_BUILD_ASSET_DIR;
#else
    return "assets";
#endif
}
}  // namespace

Resources::Resources(std::string root) : root_(root.empty() ? findRoot() : std::move(root)) {}

std::string Resources::path(std::string_view relative) const { return (fs::path(root_) / fs::path(relative)).string(); }

std::optional<std::string> Resources::textFileName(std::string_view name) {
    if (name.empty() || name.size() > 64) return std::nullopt;
    std::string file;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        // "stage 0" and "stage_0" therefore both name stage_0.txt.
        if (c == ' ') file.push_back('_');
        else if (plain) file.push_back(c);
        else return std::nullopt;  // a name is never a path
    }
    return file + ".txt";
}

std::optional<std::string> Resources::loadText(std::string_view folder, std::string_view name) const {
    const auto file = textFileName(name);
    if (!file) return std::nullopt;
    std::ifstream in(fs::path(root_) / fs::path(folder) / *file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets failbit on `text`, not badbit on `in`, so it loads as an empty string
    // rather than nothing.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace engine
