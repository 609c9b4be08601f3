/*
 * Turns float samples into sound files in two ways. The WAV writer builds the whole file in memory
 * and writes it in one go, while the Ogg writer passes chunks through libvorbis and writes each
 * page as libogg completes it. Both report failure through their return value, and the file handle
 * closes itself on every way out.
 */
#include "tools/audio/AudioFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace tools {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Appends the low byte first, as WAV needs on any host: 0x1234 becomes 34 12. The 32-bit version
// builds on this by sending its low half first.
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

bool writePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, f) == static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, f) == static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool writeWav(const std::string& path, std::span<const float> samples, int channels, int sampleRate) {
    // The span counts single values across all channels, so two bytes each is already the full
    // data size.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    for (char c : {'R', 'I', 'F', 'F'}) b.push_back(c);
    // The RIFF size leaves out its own field and the four letters before it, so it is the 44-byte
    // header minus 8, plus the data.
    put32(b, 36 + dataBytes);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) b.push_back(c);
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<std::uint16_t>(channels));
    put32(b, static_cast<std::uint32_t>(sampleRate));
    put32(b, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(b, static_cast<std::uint16_t>(channels * 2));
    put16(b, 16);
    for (char c : {'d', 'a', 't', 'a'}) b.push_back(c);
    put32(b, dataBytes);
    for (float s : samples) {
        // Clamping comes before the conversion because a value beyond full scale would not fit 16
        // bits. Both ends map evenly, 1 to 32767 and -1 to -32767.
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(b, static_cast<std::uint16_t>(v));
    }
    File f(std::fopen(path.c_str(), "wb"));
    return f && std::fwrite(b.data(), 1, b.size(), f.get()) == b.size();
}

bool writeOgg(const std::string& path, std::span<const float> stereo, int sampleRate, float quality) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, sampleRate, quality) != 0) {
        // Only the info struct has been set up at this point, so it is the only one to clear.
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "starlance music generator");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5714CE);

    bool ok = true;
    ogg_packet header, headerComm, headerCode;
    // A decoder needs these three header packets before any audio. The flush below forces them out
    // at once, so audio starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) ok = ok && writePage(f.get(), page);

    const std::size_t frames = stereo.size() / 2;
    const std::size_t chunk = 4096;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        std::size_t n = std::min(chunk, frames - pos);
        if (n == 0) {
            // A count of zero tells the encoder that the input has ended. It then marks its last
            // packet, and the page carrying that mark ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                buf[0][i] = stereo[2 * (pos + i)];
                buf[1][i] = stereo[2 * (pos + i) + 1];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // The encoder hands out a block only when it has gathered enough samples, so one chunk may
        // yield none or several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    // A failed write is remembered but does not stop the encoding, so the cleanup
                    // below is still reached.
                    ok = ok && writePage(f.get(), page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }

    // The teardown runs from the users to the used: the info struct goes last because the encoder
    // state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return ok;
}

}  // namespace tools
