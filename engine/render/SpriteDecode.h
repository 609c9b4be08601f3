#pragma once
/// Decoding sprites' PNGs: one on the calling thread, or a batch on worker threads ahead of
/// the first draw (the window's first frame), while the game's thread opens the renderer.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/StderrCapture.h"
#include "engine/render/Sprite.h"

struct SDL_Surface;
struct SDL_Thread;

namespace engine {

/// The pixels of one PNG and what its first draw needs to know of them.
struct DecodedSprite {
    SDL_Surface* surface = nullptr;  ///< owned by the holder; nullptr when decoding failed
    std::string error;  ///< SDL's words when decoding failed
    std::string said;  ///< what the decoder wrote on standard error, as it wrote it
    Sprite looks;  ///< opacity, parts and islands, found on the pixels (`lookOver`)
};

/// Decodes the PNG at `path` on this thread; with `catchStderr`, what libpng says about a
/// damaged file is caught into `said` instead of reaching the terminal.
DecodedSprite decodeSprite(const std::string& path, bool catchStderr);

/// PNGs decoded by worker threads, each by one worker, handed out once all are done.
/// Standard error is caught for the whole batch: when anything was said meanwhile, every file
/// is decoded again on the game's thread, one at a time with a catch of its own, so that each
/// sprite's words are its own (as without the batch), and the rest goes back to the terminal.
/// Without threads (a browser page) nothing is decoded ahead.
class SpriteBatch {
public:
    /// Starts decoding `paths` (the largest first shares the work best) on `workers` threads.
    SpriteBatch(std::vector<std::string> paths, int workers);
    /// Waits for the workers; frees the surfaces nobody took.
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    /// Waits until every file is decoded (the calling thread decodes what no worker has
    /// begun). Called once the game's thread needs the first of them.
    void finish();
    /// The result for `paths[index]`, once; the caller owns its surface. Calls `finish` first.
    DecodedSprite take(std::size_t index);

    /// How many workers to start here: the cores this process may run on, less the game's
    /// own thread, at least 1 and at most 4.
    static int workersHere();

private:
    void work();

    const std::vector<std::string> paths_;
    std::vector<DecodedSprite> results_;  ///< each written by the one thread that decoded it
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> left_;
    std::optional<StderrCatch> caught_;
    std::string said_;  ///< what the catch took: set by the last decode, read after the joins
    std::vector<SDL_Thread*> threads_;
    bool finished_ = false;
};

}  // namespace engine
