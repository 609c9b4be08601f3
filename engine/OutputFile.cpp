/*
 * Vets output paths and writes files through a temporary that takes the path's place only by a
 * rename. The checks on a run's outputs combine a test of each path with a same-file comparison,
 * and opening an `AtomicFile` repeats the path test. Written bytes are buffered into the
 * temporary, then `commit` flushes, syncs, closes and renames it, in that order. A failed write is
 * remembered in `error_`, turns later writes into no-ops and makes `commit` fail.
 */
#include "engine/OutputFile.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/TextKit.h"

namespace engine {

namespace {

std::string folderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "run.txt" has no parent part; "." makes it the working directory, which
    // `stat` and `open` can take.
    return folder.empty() ? std::string(".") : folder;
}

}  // namespace

std::string outputPathProblem(const std::string& path) {
    struct stat st {};
    // `lstat` looks at the link itself, so a link is refused even when its target is missing or is
    // a regular file.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return {};
        if (S_ISLNK(st.st_mode)) return "is a symbolic link";
        if (S_ISDIR(st.st_mode)) return "is a directory";
        if (S_ISFIFO(st.st_mode)) return "is a FIFO";
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
        if (S_ISSOCK(st.st_mode)) return "is a socket";
        return "is not a regular file";
    }
    const int error = errno;
    if (error == ENOTDIR) return "is inside something that is not a folder";
    if (error != ENOENT) return fmt::format("cannot be reached ({})", errnoText(error));
    // ENOENT is reported both for a missing file, which is fine, and for a missing folder, so the
    // folder is looked up by itself.
    const std::string folder = folderOf(path);
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return "is in a folder that does not exist";
    if (!S_ISDIR(dir.st_mode)) return "is inside something that is not a folder";
    return {};
}

bool samePlace(const std::string& a, const std::string& b) {
    // An empty path means the run has no such file; two absent files must not count as a clash.
    if (a.empty() || b.empty()) return false;
    struct stat sa {
    }, sb{};
    const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA != hasB) return false;
    // Neither there yet: the same name in the same folder, however the folder was written.
    std::error_code ea, eb;
    // Made absolute first, so that a relative name and a full path to the same place compare
    // equal; resolving then also handles parts that do not exist yet.
    const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb && ca == cb;
}

std::string outputsProblem(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& others) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedPath& out = outputs[i];
        if (out.path.empty()) continue;
        const auto refuse = [&](std::string_view why) {
            return fmt::format("{} {} {}; give {} the path of a file of its own", out.what, out.path, why, out.option);
        };
        if (const std::string why = outputPathProblem(out.path); !why.empty()) return refuse(why);
        for (const NamedPath& other : others)
            if (samePlace(out.path, other.path)) return refuse(fmt::format("is {} ({})", other.what, other.option));
        // Looking only at earlier outputs tests each pair once and never an output against itself.
        // If outputs 0 and 2 share a file, the refusal comes at 2 and names 0.
        for (std::size_t j = 0; j < i; ++j)
            if (samePlace(out.path, outputs[j].path))
                return refuse(fmt::format("is also {} ({})", outputs[j].what, outputs[j].option));
    }
    return {};
}

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::open(const std::string& path, mode_t mode, std::string& why) {
    // Reusing the object drops an uncommitted temporary before its name is overwritten.
    abandon();
    error_ = 0;
    // The rename would put a file in the place of a device, a FIFO or a link: never.
    if (std::string problem = outputPathProblem(path); !problem.empty()) {
        why = std::move(problem);
        return false;
    }
    // What a killed run left beside the same output goes first.
    removeAbandonedTemporaries(path);
    int fd = -1;
    // O_EXCL makes creation fail when the name is taken; only that failure (EEXIST) earns another
    // name, up to eight tries in all.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary_ = temporaryNameBeside(path);
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = fmt::format("cannot create a file in {} ({})", folderOf(path), errnoText(errno));
        // Cleared because this name was not created here: `abandon` would otherwise unlink a file
        // belonging to someone else.
        temporary_.clear();
        return false;
    }
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        why = errnoText(errno);
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    path_ = path;
    return true;
}

void AtomicFile::write(std::string_view bytes) {
    if (!file_ || error_ != 0 || bytes.empty()) return;
    // Zeroed so that a stale value is not taken for this write's error; EIO stands in when a short
    // write sets none, since `error_` must become non-zero.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) error_ = errno != 0 ? errno : EIO;
}

bool AtomicFile::commit(std::string& why) {
    if (!file_) {
        why = "it was never opened";
        return false;
    }
    auto fail = [&](std::string_view step, int error) {
        why = fmt::format("{}: {}", step, errnoText(error));
        error_ = error;
        abandon();
        return false;
    };
    if (error_ != 0) return fail("writing", error_);
    errno = 0;
    if (std::fflush(file_) != 0) return fail("writing", errno != 0 ? errno : EIO);
    // Synced after the flush, which hands the buffered bytes to the system, and before the rename,
    // so that the path does not get a file whose contents could still be lost in a power cut.
    if (::fsync(::fileno(file_)) != 0) return fail("syncing", errno);
    std::FILE* file = file_;
    // Cleared before closing: the stream is gone even when `fclose` fails, and `abandon` would
    // close it a second time.
    file_ = nullptr;
    if (std::fclose(file) != 0) return fail("closing", errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return fail("putting it in place", errno);
    // The temporary name no longer exists after the rename, so a later `abandon` has nothing to
    // unlink.
    temporary_.clear();
    // The rename lasts through a power cut once the folder is synced; some file systems cannot
    // sync a folder at all (EINVAL), and the rename is then as safe as it gets.
    const int folder = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        if (::fsync(folder) != 0 && errno != EINVAL) {
            error_ = errno;
            why = fmt::format("syncing its folder: {}", errnoText(error_));
            ::close(folder);
            return false;
        }
        ::close(folder);
    }
    return true;
}

// Also runs with nothing open, from `open` and the destructor; resetting both members makes a
// repeated call do nothing.
void AtomicFile::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool writeOutputFile(const std::string& path, std::string_view bytes, mode_t mode, std::string& why) {
    AtomicFile file;
    if (!file.open(path, mode, why)) return false;
    // No check is needed here, since `commit` reports a failed write and removes the temporary.
    file.write(bytes);
    return file.commit(why);
}

}  // namespace engine
