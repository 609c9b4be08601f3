// Counts heap allocations per frame of "GameScene" in steady play: a headless run with the
// ship dragged about, measured after a warm-up. Its own executable, because it replaces the
// global operator new and malloc (so Box2D's and SDL's allocations count too).
//
//   starlance_alloc_count [--seconds S] [--warmup S] [--seed N] [--where K] [--trace FILE] [--autoplay 1]
//
// --autoplay 1 lets the game's pilot play instead of the drag: stage after stage, bosses too.
// --where K prints a stack for the first K allocations after the warm-up (for addr2line).
// A frame that loads a scene (the ending screen after the last life, say) and the new scene's
// first frame (its first-frame hooks, where the ending screen writes its record) are not
// steady play: their allocations are counted apart (scene_load_frames, scene_load_allocations).
// Exit code 1 when any frame after the warm-up allocated.

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/Module.h"
#include "engine/Runner.h"
#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "src/shared/GlobalData.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> stacksLeft{0};
thread_local bool inHook = false;

void noteAllocation(std::size_t size) {
    if (!counting.load(std::memory_order_relaxed) || inHook) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (stacksLeft.load(std::memory_order_relaxed) <= 0) return;
    stacksLeft.fetch_sub(1);
    inHook = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    char head[64];
    const int len = std::snprintf(head, sizeof head, "--- allocation of %zu bytes\n", size);
    (void)!write(2, head, static_cast<std::size_t>(len));
    backtrace_symbols_fd(frames, n, 2);
    inHook = false;
}

void* allocate(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;  // counted there
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t align) {
    noteAllocation(size);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = __libc_memalign(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every library's malloc comes here; glibc's own does the work.
extern "C" void* malloc(std::size_t size) {
    noteAllocation(size);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    noteAllocation(n * size);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    noteAllocation(size);
    return __libc_realloc(p, size);
}
extern "C" void free(void* p) { __libc_free(p); }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
/// Counts the scenes unloaded, so a frame that loaded one is known.
struct SceneLoads : engine::Module {
    long count = 0;
    void sceneUnloading(engine::World&) override { ++count; }
};
}  // namespace

int main(int argc, char** argv) {
    scenes::registerScenes();
    double seconds = 60.0, warmup = 5.0;
    std::uint64_t seed = 7;
    long where = 0;
    const char* traceFile = nullptr;
    bool autoplay = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--warmup")) warmup = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--where")) where = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--trace")) traceFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--autoplay")) autoplay = std::atoi(argv[i + 1]) != 0;
    }

    // The same set-up as a headless run of the binary.
    engine::RunOptions options;
    options.headless = true;
    engine::World world(engine::World::Options{seed, "", "", true, true, autoplay});
    world.input().setScreenSize({1280, 720});
    if (traceFile && !world.trace().open(traceFile)) return 2;
    auto platform = engine::makePlatform(options);
    std::string error;
    if (!platform->start(world, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    engine::ensureUi(world);
    SceneLoads& loads = world.addModule<SceneLoads>();
    engine::SceneRegistry::registerAll(world);
    if (!world.loadSceneNow("GameScene")) return 2;
    // Sound, music and vibration on, as a player starts: their paths count too.
    if (GlobalData::instance) GlobalData::instance->ConfigInitial();

    const float dt = 1.0f / 60.0f;
    const long frames = static_cast<long>(seconds / dt);
    const long warmFrames = static_cast<long>(warmup / dt);
    long framesWithAllocations = 0, total = 0, worst = 0, loadFrames = 0, loadAllocations = 0;
    long loadsSeen = 0;  // scene loads whose first frame has run
    long firstAllocFrame = -1;
    if (!autoplay) world.input().fingerDown(0, {640, 360});
    for (long f = 0; f < frames && !world.quitRequested(); ++f) {
        // A slow figure of eight over the middle of the screen: the ship follows the drag.
        const float t = static_cast<float>(f) * dt;
        if (f == warmFrames) {
            stacksLeft = where;
            counting = true;
        }
        // The platform's events count as part of the frame.
        const long before = allocations.load();
        const long loadsBefore = loads.count;
        if (!autoplay) world.input().fingerMove(0, {640 + 300 * std::sin(t * 0.7f), 360 + 200 * std::sin(t * 1.4f)});
        world.frame(platform->nextFrameTime(world));
        platform->endFrame(world, {}, false);
        const long n = allocations.load() - before;
        const bool starting = loads.count != loadsBefore || loads.count != loadsSeen;
        loadsSeen = loads.count != loadsBefore ? loadsBefore : loads.count;
        if (f >= warmFrames && starting) {
            ++loadFrames;
            loadAllocations += n;
        } else if (f >= warmFrames && n > 0) {
            ++framesWithAllocations;
            total += n;
            worst = std::max(worst, n);
            if (firstAllocFrame < 0) firstAllocFrame = f;
        }
    }
    counting = false;
    const long measured = frames - warmFrames;
    std::printf(
        "scene=%s measured_frames=%ld frames_with_allocations=%ld allocations=%ld "
        "per_frame=%.3f worst_frame=%ld first_at_frame=%ld scene_load_frames=%ld scene_load_allocations=%ld\n",
        world.sceneName().c_str(), measured, framesWithAllocations, total,
        measured > 0 ? static_cast<double>(total) / static_cast<double>(measured) : 0.0, worst, firstAllocFrame,
        loadFrames, loadAllocations);
    return total == 0 ? 0 : 1;
}
