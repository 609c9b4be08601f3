// Writes every sound effect as <dir>/<name>.wav.
#include <cstdio>
#include <string>

#include "tools/audio/AudioFile.h"
#include "tools/audio/Synth.h"

// Handles one sound at a time in table order; a failed write stops the run with status 1, and
// files already written stay. Wrong usage gives 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    for (const tools::SoundSpec& sound : tools::soundTable()) {
        // The slash is added here: out and hit give out/hit.wav.
        std::string path = std::string(argv[1]) + "/" + std::string(sound.name) + ".wav";
        auto samples = tools::synthesize(sound);
        if (!tools::writeWav(path, samples, 1, tools::kSampleRate)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
