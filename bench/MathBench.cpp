// What one simulation in every build costs: the game's own sine and cosine, arc tangent and
// exponential against the C library's (glibc's, looked up in libm itself: the game's binaries
// bind the names sinf, cosf... to the game's own).

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <vector>

#include "engine/Random.h"
#include "engine/SameMath.h"

namespace {

// The fixed seed gives each benchmark the same 4096 inputs, so a game figure and its C library
// counterpart can be compared directly.
std::vector<float> angles() {
    engine::Random r(3);
    std::vector<float> v(4096);
    for (float& a : v) a = r.range(-20.0f, 20.0f);  // the game's angles: a few turns
    return v;
}

// Fn must match the C signature of the named function, since the cast from dlsym's void* checks
// nothing. The result is null when the library or the symbol is not found, so callers test it
// before timing. The handle stays open because closing it could unload the code the pointer leads
// to.
template <class Fn>
Fn fromLibm(const char* name) {
    void* libm = dlopen("libm.so.6", RTLD_NOW);
    return libm ? reinterpret_cast<Fn>(dlsym(libm, name)) : nullptr;
}

}  // namespace

static void BM_SinCosGame(benchmark::State& state) {
    const std::vector<float> in = angles();
    for (auto _ : state)
        for (float a : in) {
            float s = 0, c = 0;
            // One call yields both results, as sincosf does below, so the two benchmarks time the
            // same work.
            engine::same::sincos(a, s, c);
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(c);
        }
    // Counted per angle, not per pass: 10 iterations report 40,960 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_SinCosGame);

static void BM_SinCosCLibrary(benchmark::State& state) {
    using SinCos = void (*)(float, float*, float*);
    const auto sincosC = fromLibm<SinCos>("sincosf");
    // Leaves before the timing loop, as the pointer would be null there.
    if (!sincosC) return state.SkipWithError("no libm");
    const std::vector<float> in = angles();
    for (auto _ : state)
        for (float a : in) {
            float s = 0, c = 0;
            // Called through a pointer found at run time, so the figure includes an indirect call
            // that cannot be inlined.
            sincosC(a, &s, &c);
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_SinCosCLibrary);

static void BM_Atan2Game(benchmark::State& state) {
    const std::vector<float> in = angles();
    // Neighbouring values serve as y and x, with either sign, so 4096 inputs make 4095 overlapping
    // pairs; hence the size() - 1 in the item count.
    for (auto _ : state)
        for (std::size_t i = 0; i + 1 < in.size(); ++i) benchmark::DoNotOptimize(engine::same::atan2(in[i], in[i + 1]));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size() - 1));
}
BENCHMARK(BM_Atan2Game);

static void BM_Atan2CLibrary(benchmark::State& state) {
    const auto atan2C = fromLibm<float (*)(float, float)>("atan2f");
    if (!atan2C) return state.SkipWithError("no libm");
    const std::vector<float> in = angles();
    for (auto _ : state)
        for (std::size_t i = 0; i + 1 < in.size(); ++i) benchmark::DoNotOptimize(atan2C(in[i], in[i + 1]));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size() - 1));
}
BENCHMARK(BM_Atan2CLibrary);

// Inputs from -20 to 20 keep results between about 2e-9 and 4.9e8, so neither overflow nor
// underflow is timed.
static void BM_ExpGame(benchmark::State& state) {
    const std::vector<float> in = angles();
    for (auto _ : state)
        for (float a : in) benchmark::DoNotOptimize(engine::same::exp(a));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_ExpGame);

static void BM_ExpCLibrary(benchmark::State& state) {
    const auto expC = fromLibm<float (*)(float)>("expf");
    if (!expC) return state.SkipWithError("no libm");
    const std::vector<float> in = angles();
    for (auto _ : state)
        for (float a : in) benchmark::DoNotOptimize(expC(a));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_ExpCLibrary);
