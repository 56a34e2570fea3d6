// Tiny Ogg Vorbis files made in the test itself, for the mixer and the music
// player. Each is a steady tone so that decoded samples are easy to reason
// about; its length in frames is exact (Vorbis keeps the sample count).
#pragma once

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "tools/common/ogg.h"

namespace kwtest {

// Encodes `frames` frames of a tone of `hz` at `amp` (0 gives silence),
// `channels` 1 or 2 (the second at half the first), at `rate`.
inline std::vector<unsigned char> MakeOgg(long frames, double hz = 440.0, double amp = 0.5, int channels = 1,
                                          int rate = 44100) {
    std::vector<float> samples(std::size_t(frames) * std::size_t(channels));
    for (long i = 0; i < frames; ++i) {
        const float v = float(amp * std::sin(2.0 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c) samples[std::size_t(i) * channels + c] = c == 1 ? v * 0.5f : v;
    }
    kwtools::OggFormat format;
    format.channels = channels;
    format.rate = rate;
    format.quality = 0.4f;
    format.serial = 1234;
    std::vector<unsigned char> out = kwtools::EncodeOgg(format, samples);
    if (out.empty()) std::abort();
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
