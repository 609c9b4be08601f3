// Counts the frames a program shows, for bench/window-play: loaded with LD_PRELOAD, it stands
// in front of the calls that put a frame on the screen (SDL 2's renderer and GL swap, SDL 1.2's
// flips and updates, GLX's swap), counts each, and keeps the count in the file named by
// PRESENT_COUNT_FILE, so a reader can take it at any moment, even from a program it kills.
//
// Each kind of call has its own count ("present=N swap=N flip=N update=N glx=N"): a program
// whose present calls a swap inside its own library is counted once per kind it crosses. The
// line ends with the wall-clock time of the first frame shown ("first=SECONDS", 0 before one).

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstdlib>

namespace {

enum Kind { kPresent, kSwap, kFlip, kUpdate, kGlx, kKinds };
std::atomic<unsigned long> counts[kKinds];
int file = -1;
pid_t owner = 0;  ///< the process that counts: not a forked child
std::atomic<double> first{0.0};

void save() {
    if (file < 0 || getpid() != owner) return;
    char line[160];
    const int n = std::snprintf(line, sizeof line, "present=%lu swap=%lu flip=%lu update=%lu glx=%lu first=%.6f\n",
                                counts[kPresent].load(), counts[kSwap].load(), counts[kFlip].load(),
                                counts[kUpdate].load(), counts[kGlx].load(), first.load());
    if (n <= 0) return;
    // Fixed width is not needed: the file is cut to the new line each time.
    if (pwrite(file, line, static_cast<size_t>(n), 0) == n) (void)!ftruncate(file, n);
}

void counted(Kind k) {
    const unsigned long n = ++counts[k];
    if (first.load() == 0.0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        first = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
        save();
    }
    if (n % 16 == 0) save();
}

__attribute__((constructor)) void open() {
    owner = getpid();
    if (const char* path = std::getenv("PRESENT_COUNT_FILE"))
        file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Programs it starts are not counted (nor would they overwrite the count).
    unsetenv("LD_PRELOAD");
    unsetenv("PRESENT_COUNT_FILE");
    save();
}

__attribute__((destructor)) void close() { save(); }

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void SDL_RenderPresent(void* renderer) {
    static auto real = next<void (*)(void*)>("SDL_RenderPresent");
    counted(kPresent);
    if (real) real(renderer);
}

void SDL_GL_SwapWindow(void* window) {
    static auto real = next<void (*)(void*)>("SDL_GL_SwapWindow");
    counted(kSwap);
    if (real) real(window);
}

int SDL_Flip(void* screen) {
    static auto real = next<int (*)(void*)>("SDL_Flip");
    counted(kFlip);
    return real ? real(screen) : -1;
}

void SDL_GL_SwapBuffers() {
    static auto real = next<void (*)()>("SDL_GL_SwapBuffers");
    counted(kSwap);
    if (real) real();
}

void SDL_UpdateRects(void* screen, int n, void* rects) {
    static auto real = next<void (*)(void*, int, void*)>("SDL_UpdateRects");
    counted(kUpdate);
    if (real) real(screen, n, rects);
}

void SDL_UpdateRect(void* screen, int x, int y, unsigned w, unsigned h) {
    static auto real = next<void (*)(void*, int, int, unsigned, unsigned)>("SDL_UpdateRect");
    counted(kUpdate);
    if (real) real(screen, x, y, w, h);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static auto real = next<void (*)(void*, unsigned long)>("glXSwapBuffers");
    counted(kGlx);
    if (real) real(display, drawable);
}
}
