#include "engine/Replay.h"

#include <cerrno>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/TextKit.h"
#include "engine/World.h"

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// A page cannot write beside its store where the player would find it: the browser downloads
// the file instead (the page may watch for it: Module.starlanceReplaySaved).
EM_JS(void, downloadReplay, (const char* name, const char* bytes, int size), {
    var file = UTF8ToString(name);
    var data = HEAPU8.slice(bytes, bytes + size);
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data]));
    link.download = file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(
        function() { URL.revokeObjectURL(link.href); }, 60000);
    if (Module.starlanceReplaySaved) Module.starlanceReplaySaved(file, data);
});

// The page's file chooser (replay.js): the file the player picks is watched in place of the run.
EM_JS(int, askForReplay, (), {
    if (!Module.starlanceChooseReplay) return 0;
    Module.starlanceChooseReplay();
    return 1;
});

}  // namespace
#endif

ReplayRecorder::ReplayRecorder(Replay header, std::string saveFolder)
    : replay_(std::move(header)), saveFolder_(std::move(saveFolder)) {
    // Ten minutes of play in a window (a new time each frame) before the lists grow.
    replay_.frameTimes.reserve(36000);
    replay_.events.reserve(4096);
}

void ReplayRecorder::quit() {
    ReplayEvent e;
    e.frame = frame_;
    e.quit = true;
    replay_.events.push_back(std::move(e));
}

// Stores a time only when it differs from the previous one. Frames 0 to 2 at one time and frame 3
// at another give two entries, from 0 and from 3. The frame count is updated either way.
void ReplayRecorder::frameTime(std::uint64_t frame, float dt) {
    if (replay_.frameTimes.empty() || replay_.frameTimes.back().dt != dt) replay_.frameTimes.push_back({frame, dt});
    replay_.frames = frame + 1;
}

// Copies the fields whatever the kind; text() later writes only those the kind uses. The name
// becomes a string of the record's own.
void ReplayRecorder::tapped(const InputEvent& event) {
    ReplayEvent e;
    e.frame = frame_;
    e.kind = event.kind;
    e.finger = event.finger;
    e.position = event.position;
    e.name = std::string(event.name);
    replay_.events.push_back(std::move(e));
}

Replay ReplayRecorder::run() const {
    // Events heard for a frame that has not run yet: the run ended (or was saved) before it.
    Replay run = replay_;
    // After 10 frames a press stamped 10 is dropped, as no frame handled it, while a quit stamped
    // 10 stays. This works on a copy, so recording can go on after a save.
    std::erase_if(run.events, [&](const ReplayEvent& e) { return e.frame >= run.frames && !e.quit; });
    return run;
}

std::string ReplayRecorder::saveLastRun(World& world) {
    if (saveFolder_.empty()) {
        world.log("Replay not saved: this run keeps its preferences in memory, so it has no folder to save to");
        return {};
    }
    const Replay run = this->run();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string text = run.text();
#ifdef __EMSCRIPTEN__
    const std::string name = fmt::format("starlance-{}.replay", stamp);
    downloadReplay(name.c_str(), text.data(), static_cast<int>(text.size()));
    world.log(fmt::format("Replay saved to {} ({} frames), downloaded by the browser; play it with --replay {}", name,
                          run.frames, name));
    return name;
#endif
    std::string why;
    for (int n = 1; n <= 9; ++n) {
        const std::string name =
            n == 1 ? fmt::format("starlance-{}.replay", stamp) : fmt::format("starlance-{}-{}.replay", stamp, n);
        const std::string path = (std::filesystem::path(saveFolder_) / name).string();
        // The replay carries the store: the owner's alone.
        if (writeFile(path, text, ExistingFile::Refuse, why, 0600)) {
            world.log(fmt::format("Replay saved to {} ({} frames); play it with --replay {}", path, run.frames, path));
            return path;
        }
        if (why != errnoText(EEXIST)) break;
    }
    world.log().warn(fmt::format("Replay could not be saved in {} ({})", saveFolder_, why));
    return {};
}

bool chooseReplayToWatch(const World& world) {
    // A replay's own taps press WATCH REPLAY again: they must not open a chooser.
    if (!world.replayChooser() || world.playsReplay()) return false;
#ifdef __EMSCRIPTEN__
    return askForReplay() != 0;
#else
    return false;
#endif
}

}  // namespace engine
