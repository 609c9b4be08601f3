#pragma once
/// Replays: a run kept as what it started from and everything that reached its input, frame by
/// frame, with each frame's time, so that a headless run plays it again to the same trace.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Module.h"

namespace engine {

/// One event of a replay: an input event (or the run's quit) and the frame it came before.
struct ReplayEvent {
    std::uint64_t frame = 0;
    /// Quit: the run was told to end (a script's quit); otherwise `input` holds the event.
    bool quit = false;
    InputEvent::Kind kind = InputEvent::Kind::FingerUp;
    std::int64_t finger = 0;
    Vec2 position{};
    std::string name;  ///< button, operation or advertisement outcome

    InputEvent input() const { return {kind, finger, position, name}; }
};

/// The frame time of every frame from `from` on, until the next entry.
struct ReplayFrameTime {
    std::uint64_t from = 0;
    float dt = 0.0f;
};

/// A recorded run. The text form is line by line: a header, the preference store's bytes as the
/// run found them, the events and frame times in frame order, the number of frames, and a check
/// over everything before it, so a damaged or cut file is told apart from a sound one.
struct Replay {
    std::string version;  ///< the game's version; another one would play differently
    std::uint64_t seed = 0;
    std::string scene;
    bool autoplay = false;  ///< the game played itself
    bool windowAds = false;  ///< advertisements ran as in a window (a card, real time)
    /// The run's settings pages offered WATCH REPLAY (it had a file chooser: a browser), so
    /// its taps land on the controls of that layout. Written only when set.
    bool chooser = false;
    Vec2 screen{};  ///< the game's screen in pixels at the start
    std::string store;  ///< the preference store's text at the start
    std::vector<ReplayFrameTime> frameTimes;  ///< the first one is for frame 0
    std::vector<ReplayEvent> events;  ///< in frame order, then in the order they came
    std::uint64_t frames = 0;  ///< frames the run ran

    /// The text `save` writes.
    std::string text() const;
    /// Reads a replay's text. Returns nothing with `error` set ("<source>: <what is wrong>")
    /// when it is not a replay, is damaged or cut short, or was made by another `version`.
    /// @warning `error` can hold the file's own bytes: escape it before printing.
    static std::optional<Replay> parse(std::string_view text, std::string_view source, std::string_view version,
                                       std::string& error);
    /// Reads and parses the file at `path`; something that is not a regular file, or a file over
    /// `kMaxBytes`, is refused like a damaged one.
    static std::optional<Replay> load(const std::string& path, std::string_view version, std::string& error);

    /// The largest replay `load` reads: hours of play.
    static constexpr std::size_t kMaxBytes = 256u << 20;
    /// The longest frame a replay may hold, as long as a window's frame can be.
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    /// The most frames a replay may hold: 24 hours at 240 frames a second. A longer count is
    /// refused, so that no replay, forged or not, plays without end.
    static constexpr std::uint64_t kMaxFrames = 24ull * 3600 * 240;
};

/// Records the run it belongs to, and saves it on request (the game's "save replay" control
/// finds it with `World::module`). The runner feeds it; game code only asks it to save.
class ReplayRecorder final : public Module, public InputTap {
public:
    /// A recorder for a run with this header (`frames`, times and events empty); `saveFolder`
    /// is where `saveLastRun` writes ("" when the run has none: its store lives in memory).
    ReplayRecorder(Replay header, std::string saveFolder);

    /// The frame the events heard from now on come before.
    void setFrame(std::uint64_t frame) { frame_ = frame; }
    /// The run was told to quit before frame `setFrame` gave.
    void quit();
    /// Frame `frame` runs for `dt` seconds.
    void frameTime(std::uint64_t frame, float dt);
    void tapped(const InputEvent& event) override;

    /// The run up to now: its frames, and the events that came before them.
    Replay run() const;
    /// Writes the run up to now beside the preference store under a new name and logs it;
    /// returns the file's path, or "" (logged) when it could not be written.
    std::string saveLastRun(World& world);

private:
    Replay replay_;
    std::string saveFolder_;
    std::uint64_t frame_ = 0;
};

/// Opens the platform's file chooser for a replay to watch in place of the run, where the run
/// has one (`World::replayChooser`, a browser page) and is not itself a replay; the page
/// watches the file the player picks. Returns whether a chooser opened.
bool chooseReplayToWatch(const World& world);

}  // namespace engine
