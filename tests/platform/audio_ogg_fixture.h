// Tiny Ogg Vorbis files made in the test itself, for the mixer and the music
// player. Each is a steady tone so that decoded samples are easy to reason
// about; its length in frames is exact (Vorbis keeps the sample count).
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"

namespace kwtest {

// Encodes `frames` frames of a tone of `hz` at `amp` (0 gives silence),
// `channels` 1 or 2, at `rate`.
inline std::vector<unsigned char> MakeOgg(long frames, double hz = 440.0, double amp = 0.5, int channels = 1,
                                          int rate = 44100) {
    std::vector<unsigned char> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    auto put = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put(og);
    long done = 0;
    const long chunk = 1024;
    bool eos = false;
    while (!eos) {
        if (done < frames) {
            long n = std::min(chunk, frames - done);
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i) {
                double t = double(done + i) / rate;
                float v = float(amp * std::sin(2.0 * M_PI * hz * t));
                for (int c = 0; c < channels; ++c) buf[c][i] = c == 1 ? v * 0.5f : v;
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Keeps generated files alive for the registry (it holds pointers only) and
// registers them under their names. A name registered before keeps its first
// bytes, so each test uses names of its own.
class OggAssets {
public:
    void Add(const std::string& name, std::vector<unsigned char> bytes) {
        files_.push_back(std::make_unique<std::vector<unsigned char>>(std::move(bytes)));
        plat::RegisterAsset(name, files_.back()->data(), files_.back()->size());
    }
    static OggAssets& Shared() {
        static OggAssets a;
        return a;
    }

private:
    std::vector<std::unique_ptr<std::vector<unsigned char>>> files_;
};

}  // namespace kwtest
