// Writes one music track as Ogg Vorbis: gen_music INDEX OUTPUT_FILE [QUALITY].
// QUALITY is Vorbis's, -0.1 to 1 (0.4 by default); the web build asks for a smaller file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/audio/AudioFile.h"
#include "tools/audio/Dsp.h"
#include "tools/audio/Sequencer.h"

// Rendering starts only after the arguments and the song pass their checks, so a refused call
// leaves the output file alone. Exit status 2 means bad arguments, 1 a bad song or a failed write.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s TRACK_INDEX OUTPUT.ogg [QUALITY]\n", argv[0]);
        return 2;
    }
    float quality = 0.4f;
    if (argc == 4) {
        char* end = nullptr;
        quality = std::strtof(argv[3], &end);
        // Text with no number leaves end at the start; 0.5x leaves it on the x. The negated range
        // also refuses NaN, which fails both comparisons.
        if (end == argv[3] || *end != '\0' || !(quality >= -0.1f && quality <= 1.0f)) {
            std::fprintf(stderr, "gen_music: quality %s is not between -0.1 and 1\n", argv[3]);
            return 2;
        }
    }
    const auto& all = tools::songs();
    int index = std::atoi(argv[1]);
    if (index < 0 || index >= static_cast<int>(all.size())) {
        std::fprintf(stderr, "gen_music: no track %s\n", argv[1]);
        return 2;
    }
    const tools::Song& song = all[index];
    // Returns on the first bad step; an empty list goes on to rendering.
    for (const auto& e : tools::validate(song)) {
        std::fprintf(stderr, "gen_music: %s: bad step '%s'\n", e.where.c_str(), e.token.c_str());
        return 1;
    }
    auto samples = tools::render(song);
    if (!tools::writeOgg(argv[2], samples, tools::kSampleRate, quality)) {
        std::fprintf(stderr, "gen_music: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
