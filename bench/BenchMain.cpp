// The benchmarks of the game scene load it by name, as the binary does: offer the scenes first.

#include <benchmark/benchmark.h>

#include "scenes/Scenes.h"

int main(int argc, char** argv) {
    scenes::registerScenes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
