// Writes one music track as Ogg Vorbis: gen_music INDEX OUTPUT_FILE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/audio/AudioFile.h"
#include "tools/audio/Dsp.h"
#include "tools/audio/Sequencer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TRACK_INDEX OUTPUT.ogg\n", argv[0]);
        return 2;
    }
    const auto& all = tools::songs();
    int index = std::atoi(argv[1]);
    if (index < 0 || index >= static_cast<int>(all.size())) {
        std::fprintf(stderr, "gen_music: no track %s\n", argv[1]);
        return 2;
    }
    const tools::Song& song = all[index];
    for (const auto& e : tools::validate(song)) {
        std::fprintf(stderr, "gen_music: %s: bad step '%s'\n", e.where.c_str(), e.token.c_str());
        return 1;
    }
    auto samples = tools::render(song);
    if (!tools::writeOgg(argv[2], samples, tools::kSampleRate, 0.4f)) {
        std::fprintf(stderr, "gen_music: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
