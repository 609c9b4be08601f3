#pragma once
/// Runs the game: builds the world, loads the first scene and drives frames until a limit,
/// a quit or the window closing. The same loop serves the window and headless runs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/InputScript.h"
#include "engine/Math.h"

namespace engine {

class World;

/// Everything the command line decides.
struct RunOptions {
    /// No window, no devices, a fixed frame time.
    bool headless = false;
    float dt = 1.0f / 60.0f;  ///< headless frame time
    std::optional<std::uint64_t> seed;  ///< none: from the clock
    std::string prefsPath;  ///< "": SDL's per-user folder
    std::string scene;  ///< "": the game's first scene
    /// "": the asset folder next to the binary.
    std::string assetRoot;
    /// Scripted input timeline; "" for none.
    std::string inputFile;
    /// Trace (JSON Lines) file; "" for none.
    std::string traceFile;
    /// Adds `active` events to the trace.
    bool traceObjects = false;
    /// Stop after this many frames, or seconds of unscaled time.
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    /// The game plays itself through the input, as a finger would.
    bool autoplay = false;
    /// Log to stderr in headless runs too.
    bool verbose = false;
    /// A window filling the desktop.
    bool fullscreen = false;
    /// The logical screen (the window's first size, or the headless screen).
    int width = 1280;
    int height = 720;
    /// A PNG of the frame at `screenshotAt` unscaled seconds; "" for none.
    std::string screenshotFile;
    double screenshotAt = 0.0;
    /// The game's version, written into replays; a replay of another version is refused.
    std::string version;
    /// Writes the run as a replay to this file when it ends; "" for none.
    std::string recordFile;
    /// Plays this replay instead of taking input: its seed, scene, screen, store and frame
    /// times replace the options'; "" for none. Headless it runs as fast as it can; in a
    /// window it is watched in real time under a banner with pause and 2x speed.
    std::string replayFile;
    /// The host lets the player choose a replay file to watch (a browser page's file chooser):
    /// the settings pages offer WATCH REPLAY. A replay's own header decides instead.
    bool replayChooser = false;
};

/// The platform side of a run: the window (or nothing, headless). It pumps events into
/// the world's input, says how long the last frame took, and shows frames.
class Platform {
public:
    virtual ~Platform() = default;
    /// Prepares the platform once the world exists. Returns false with `error` set when the
    /// run cannot go on (no video device, for one).
    virtual bool start(World& world, const RunOptions& options, std::string& error) = 0;
    /// Opens what draws the frames (a window's renderer), once the first scene is built, so
    /// that its art can be decoded meanwhile. False with `error` set when the run cannot go on.
    virtual bool startDrawing(World& world, std::string& error) {
        (void)world;
        (void)error;
        return true;
    }
    /// Handles pending platform events; false when the player closed the game.
    virtual bool pumpEvents(World& world) = 0;
    /// Whether the game is in the background after `pumpEvents`: no frame runs then. Only a
    /// platform that cannot wait for its return (a browser tab) ever says so.
    virtual bool suspended() const { return false; }
    /// Seconds of real time the next frame covers (already capped at 1/3 s).
    virtual float nextFrameTime(World& world) = 0;
    /// Called after each frame; writes the screenshot when `shoot` is set.
    virtual void endFrame(World& world, const std::string& screenshotFile, bool shoot) = 0;
    /// What the platform could not do that the run asked for (a screenshot not written), or "".
    /// A run with such a failure exits with a non-zero code.
    virtual std::string failure() const { return {}; }
    /// Game seconds per real second while a replay is watched in a window: 0 while the
    /// viewer has paused it, 1, or 2 at double speed.
    virtual float playbackRate() const { return 1.0f; }
};

/// Makes the platform for `options`: a window, or the headless stand-in. Defined by the
/// platform layer.
std::unique_ptr<Platform> makePlatform(const RunOptions& options);

/// What ended a run.
struct RunResult {
    /// 0 for a clean end, 1 when the platform failed (or an output could not be written), 2 for
    /// bad input, 3 when the run played but the preference store could not be saved at its end.
    int exitCode = 0;
    /// "frames", "seconds", "quit", "closed", "replay" (its last frame ran), or what went wrong.
    std::string reason;
};

class Runner {
public:
    /// A run with these options; nothing starts before `run` or `begin`.
    explicit Runner(RunOptions options);
    ~Runner();
    /// Runs to the end; prints the one-line summary on stdout.
    RunResult run();

    // The same run a frame at a time, for a host that owns the loop (a browser page runs one
    // frame per display refresh): begin, then step until it returns false, then end.

    /// Builds the world and loads the first scene. False when the run cannot start; `end` then
    /// gives the reason.
    bool begin();
    /// Runs one frame. False once the run is over (a limit, a quit, the window closed).
    bool step();
    /// Flushes the store and prints the summary. Call once, after the last `step`.
    RunResult end();
    /// Frames the world has run since `begin` (0 before it).
    std::uint64_t frameCount() const;
    /// The world between `begin` and `end`, for a host that looks into the running game (a
    /// page's tests); nullptr outside a run.
    World* world();

private:
    struct Session;
    /// Why the run's output files cannot be written as asked (one is a FIFO, the store, another
    /// output...), or "".
    std::string checkOutputs(const std::string& storePath) const;

    // The steps of `begin`, in order; each returns false (the run's result set) when the run
    // cannot start.
    /// Ends the start with exit `code` and `reason`, saying `message` on stderr.
    bool refuse(int code, const char* reason, std::string_view message);
    /// Reads --replay: what it recorded replaces the options that change play.
    bool loadReplay();
    /// The seed given, or one from the clock (printed, so the run can be played again).
    void chooseSeed();
    /// Reads --input.
    bool loadScript();
    /// The store's path, and the files the run will write, checked before anything is made.
    bool checkFiles(const std::string& storePath);
    /// The world, its trace and log; the store's text as the run found it into `storeAtStart`.
    bool makeWorld(const std::string& storePath, std::string& storeAtStart);
    /// The window (or the headless stand-in), and the UI over it.
    bool startPlatform();
    /// The recorder and the first scene.
    bool startScene(const std::string& storePath, std::string storeAtStart);
    /// The platform's drawing, opened once the first scene is built.
    bool startDrawing();

    // The steps of `step`, in order; those that return a bool return false once the run is over.
    /// Ends the run for `reason`; returns false.
    bool stop(const char* reason);
    /// The platform's events, heard by the recorder as frame `frame`'s.
    bool pumpPlatform(std::uint64_t frame);
    /// The script's events whose time has come, and the replay's of frame `frame`.
    void feedScriptAndReplay(std::uint64_t frame);
    /// Frame `frame` with its time (the replay's, when one plays), and the screenshot.
    void runFrame(std::uint64_t frame);
    /// The recorded time of `frame` (frames are asked for in order).
    float replayFrameTime(std::uint64_t frame);
    /// Runs frame `frame` for `dt` seconds; true when the screenshot is due.
    bool simulate(std::uint64_t frame, float dt);
    /// Shows the frames run (and takes the screenshot when `shoot`).
    void present(bool shoot);
    /// One display frame of a replay watched in a window: the frames its real time allows.
    bool watchStep();
    /// Whether a limit, a quit or a failed trace ends the run after a frame.
    bool goesOn();

    RunOptions options_;
    std::unique_ptr<Session> session_;
    RunResult result_;
};

}  // namespace engine
