// The game's sound effects, one entry each. Tweak the numbers here and rebuild.
#include "tools/audio/Synth.h"

namespace tools {
namespace {

using W = Wave;

constexpr SoundSpec kSounds[] = {
    // A deep boom: a filtered noise burst over a falling thump and a gritty crackle.
    {.name = "explosion", .length = 1.1f, .gain = 0.75f, .layers = {{
        {.wave = W::Noise, .attack = 0.002f, .hold = 0.04f, .decay = 1.0f,
         .cutoffStart = 4200, .cutoffEnd = 180, .resonance = 0.2f, .drive = 0.4f},
        {.wave = W::Sine, .freqStart = 150, .freqEnd = 38, .glide = 0.35f,
         .attack = 0.002f, .hold = 0.05f, .decay = 0.55f, .level = 0.9f, .drive = 0.3f},
        {.wave = W::Square, .freqStart = 70, .freqEnd = 30, .glide = 0.5f, .attack = 0.002f,
         .decay = 0.45f, .level = 0.25f, .duty = 0.3f, .cutoffStart = 900, .cutoffEnd = 200}},
     }, .layerCount = 3, .seed = 11},
    // The hit: a short bright tick with a breath of noise; it plays often, so it is brief.
    {.name = "shoot", .length = 0.12f, .gain = 0.45f, .layers = {{
        {.wave = W::Square, .freqStart = 1900, .freqEnd = 520, .glide = 0.07f,
         .attack = 0.001f, .decay = 0.09f, .duty = 0.25f, .cutoffStart = 9000, .cutoffEnd = 2500},
        {.wave = W::Noise, .attack = 0.001f, .decay = 0.04f, .level = 0.5f,
         .cutoffStart = 12000, .cutoffEnd = 3000, .highpass = 1500}},
     }, .layerCount = 2, .seed = 23},
    // A coin: two quick rising notes, B5 then E6.
    {.name = "getitem", .length = 0.26f, .gain = 0.5f, .layers = {{
        {.wave = W::Square, .freqStart = 987.77f, .attack = 0.002f, .hold = 0.09f, .decay = 0.16f,
         .duty = 0.5f, .arp = {0, 5}, .arpCount = 2, .arpStep = 0.07f, .cutoffStart = 7000, .cutoffEnd = 4000},
        {.wave = W::Triangle, .freqStart = 1975.5f, .attack = 0.002f, .hold = 0.05f, .decay = 0.18f,
         .level = 0.35f, .arp = {0, 5}, .arpCount = 2, .arpStep = 0.07f}},
     }, .layerCount = 2, .seed = 31},
    // A power-up: a bright major arpeggio that climbs an octave, with a shimmer.
    {.name = "gooditem", .length = 0.62f, .gain = 0.6f, .layers = {{
        {.wave = W::Square, .freqStart = 523.25f, .attack = 0.003f, .hold = 0.36f, .decay = 0.22f,
         .duty = 0.35f, .vibratoHz = 7, .vibratoSemis = 0.15f,
         .arp = {0, 4, 7, 12, 16, 19}, .arpCount = 6, .arpStep = 0.06f, .cutoffStart = 6000, .cutoffEnd = 3000},
        {.wave = W::Triangle, .freqStart = 1046.5f, .start = 0.03f, .attack = 0.003f, .hold = 0.33f,
         .decay = 0.25f, .level = 0.5f, .arp = {0, 4, 7, 12, 16, 19}, .arpCount = 6, .arpStep = 0.06f},
        {.wave = W::Sine, .freqStart = 2093, .start = 0.36f, .attack = 0.01f, .decay = 0.25f,
         .level = 0.3f, .vibratoHz = 11, .vibratoSemis = 0.4f}},
     }, .layerCount = 3, .seed = 37},
    // Boss incoming: a two-tone klaxon, low and urgent, three times.
    {.name = "warning", .length = 1.3f, .gain = 0.7f, .layers = {{
        {.wave = W::Saw, .freqStart = 392, .attack = 0.01f, .hold = 1.1f, .decay = 0.18f,
         .vibratoHz = 9, .vibratoSemis = 0.12f, .arp = {0, -5}, .arpCount = 2, .arpStep = 0.21f, .arpCycle = true,
         .cutoffStart = 2600, .cutoffEnd = 1800, .resonance = 0.3f, .drive = 0.3f},
        {.wave = W::Square, .freqStart = 196, .attack = 0.01f, .hold = 1.1f, .decay = 0.18f,
         .level = 0.45f, .duty = 0.4f, .arp = {0, -5}, .arpCount = 2, .arpStep = 0.21f, .arpCycle = true,
         .cutoffStart = 1400, .cutoffEnd = 1000}},
     }, .layerCount = 2, .seed = 41},
    // Stage start: a rising sweep that lands on a bright fifth.
    {.name = "start", .length = 1.2f, .gain = 0.65f, .layers = {{
        {.wave = W::Saw, .freqStart = 110, .freqEnd = 440, .glide = 0.45f, .attack = 0.02f,
         .hold = 0.45f, .decay = 0.6f, .vibratoHz = 5, .vibratoSemis = 0.1f,
         .cutoffStart = 500, .cutoffEnd = 5000, .resonance = 0.5f},
        {.wave = W::Square, .freqStart = 440, .start = 0.45f, .attack = 0.01f, .hold = 0.15f,
         .decay = 0.55f, .level = 0.5f, .duty = 0.3f, .arp = {0, 7, 12}, .arpCount = 3, .arpStep = 0.08f,
         .cutoffStart = 6000, .cutoffEnd = 2000},
        {.wave = W::Noise, .attack = 0.3f, .hold = 0.1f, .decay = 0.3f, .level = 0.25f,
         .cutoffStart = 800, .cutoffEnd = 9000, .highpass = 600}},
     }, .layerCount = 3, .seed = 43},
    // An enemy beam: a buzzing, wobbling hum that loops for as long as the beam is on.
    {.name = "beam", .length = 1.0f, .loop = true, .gain = 0.45f, .layers = {{
        {.wave = W::Saw, .freqStart = 110, .attack = 0.001f, .hold = 5.0f, .decay = 0.1f,
         .vibratoHz = 6, .vibratoSemis = 0.3f, .cutoffStart = 1800, .cutoffEnd = 1800, .resonance = 0.6f},
        {.wave = W::Square, .freqStart = 220.5f, .attack = 0.001f, .hold = 5.0f, .decay = 0.1f,
         .level = 0.4f, .duty = 0.2f, .vibratoHz = 4, .vibratoSemis = 0.2f, .cutoffStart = 2500, .cutoffEnd = 2500},
        {.wave = W::Noise, .attack = 0.001f, .hold = 5.0f, .decay = 0.1f, .level = 0.3f,
         .cutoffStart = 3000, .cutoffEnd = 3000, .resonance = 0.4f, .highpass = 900}},
     }, .layerCount = 3, .seed = 47},
    // A UI click: a tiny soft blip.
    {.name = "click", .length = 0.05f, .gain = 0.45f, .layers = {{
        {.wave = W::Sine, .freqStart = 1400, .freqEnd = 900, .glide = 0.03f, .attack = 0.001f,
         .decay = 0.04f},
        {.wave = W::Triangle, .freqStart = 2800, .attack = 0.001f, .decay = 0.015f, .level = 0.3f}},
     }, .layerCount = 2, .seed = 53},
};

}  // namespace

std::span<const SoundSpec> soundTable() { return kSounds; }

}  // namespace tools
