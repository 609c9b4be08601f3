#include "engine/render/SpriteDecode.h"

#include "engine/render/PlainPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>

#ifndef __EMSCRIPTEN__
#include <sched.h>
#endif

namespace engine {

namespace {

/// The lines of `said` that none of `own` holds (each line of `own` matches once).
std::string linesNotIn(const std::string& said, const std::vector<std::string>& own) {
    std::map<std::string, int> known;
    auto eachLine = [](const std::string& text, auto&& fn) {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size() - 1);
            fn(text.substr(at, end + 1 - at));
            at = end + 1;
        }
    };
    for (const std::string& text : own) eachLine(text, [&](const std::string& line) { ++known[line]; });
    std::string rest;
    eachLine(said, [&](const std::string& line) {
        if (auto it = known.find(line); it != known.end() && it->second > 0) --it->second;
        else rest += line;
    });
    return rest;
}

}  // namespace

DecodedSprite decodeSprite(const std::string& path, bool catchStderr) {
    DecodedSprite d;
    // The game's own pictures take the fast way; SDL_image decodes (and judges) the rest.
    if ((d.surface = decodePlainPng(path))) {
        lookOver(d.looks, d.surface);
        return d;
    }
    if (catchStderr) d.said = captureStderr([&] { d.surface = IMG_Load(path.c_str()); });
    else d.surface = IMG_Load(path.c_str());
    if (!d.surface) {
        d.error = SDL_GetError();
        return d;
    }
    lookOver(d.looks, d.surface);
    return d;
}

SpriteBatch::SpriteBatch(std::vector<std::string> paths, int workers)
    : paths_(std::move(paths)), results_(paths_.size()), left_(paths_.size()) {
    if (paths_.empty()) return;
    // SDL_image readies its PNG decoder here, on the game's thread: the workers only decode.
    IMG_Init(IMG_INIT_PNG);
    caught_.emplace();
    // Without a catch the words of a damaged file would reach the terminal: one at a time then.
    if (!caught_->catching()) {
        caught_.reset();
        return;
    }
#ifndef __EMSCRIPTEN__
    // SDL's own threads: SDL frees what each keeps for itself (its error text) when it ends.
    // Without one to be had, `finish` decodes what is left on the game's thread.
    const int n = std::min<int>(workers, static_cast<int>(paths_.size()));
    for (int i = 0; i < n; ++i) {
        SDL_Thread* t = SDL_CreateThread(
            [](void* batch) {
                static_cast<SpriteBatch*>(batch)->work();
                return 0;
            },
            "sprite decode", this);
        if (!t) break;
        threads_.push_back(t);
    }
#else
    (void)workers;
#endif
}

SpriteBatch::~SpriteBatch() {
    finish();
    for (DecodedSprite& d : results_)
        if (d.surface) SDL_FreeSurface(d.surface);
}

void SpriteBatch::work() {
    for (;;) {
        const std::size_t i = next_.fetch_add(1);
        if (i >= paths_.size()) return;
        results_[i] = decodeSprite(paths_[i], !caught_);
        // The last file done gives standard error back at once: the game's thread may be
        // saying something meanwhile (opening the renderer), which is not caught for longer.
        if (left_.fetch_sub(1) == 1 && caught_) said_ = caught_->finish();
    }
}

void SpriteBatch::finish() {
    if (finished_) return;
    finished_ = true;
    work();
    for (SDL_Thread* t : threads_) SDL_WaitThread(t, nullptr);
    threads_.clear();
    if (said_.empty()) return;
    // Someone said something; whose it was shows when each file is decoded alone again.
    std::vector<std::string> own;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (results_[i].surface) SDL_FreeSurface(results_[i].surface);
        results_[i] = decodeSprite(paths_[i], true);
        own.push_back(results_[i].said);
    }
    passOn(linesNotIn(said_, own));
    said_.clear();
}

DecodedSprite SpriteBatch::take(std::size_t index) {
    finish();
    DecodedSprite d = std::move(results_.at(index));
    results_[index].surface = nullptr;
    return d;
}

int SpriteBatch::workersHere() {
    int cores = 1;
#ifndef __EMSCRIPTEN__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
    return std::clamp(cores - 1, 1, 4);
}

}  // namespace engine
