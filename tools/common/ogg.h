// Ogg Vorbis for the music and the sound effects: one encoder and one exact
// decoder. Vorbis keeps the sample count, so a file decodes to exactly the
// frames it was made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kwtools {

struct OggFormat {
    int channels = 1;
    int rate = 44100;
    float quality = 0.5f;  // Vorbis VBR quality, -0.1 .. 1
    int serial = 0;        // the stream's serial number; a fixed one keeps the build reproducible
    std::string encoder;   // the ENCODER comment
};

// Encodes interleaved samples (frames × channels). `continuation`, when
// given, is what follows the end when the sound plays on (a loop passes its
// own samples): the encoder codes the end as it joins it, and the stream is
// cut where the sound ends. Empty when the encoder refuses the format.
std::vector<unsigned char> EncodeOgg(const OggFormat& format, const std::vector<float>& samples,
                                     const std::vector<float>* continuation = nullptr);

// A decoded file: interleaved samples at its own channel count and rate.
struct OggAudio {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    std::int64_t Frames() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
};

// Decodes a whole stream. false with the reason in *error when it does not
// decode, or decodes to another length than its last granule position says.
bool DecodeOgg(const std::vector<unsigned char>& bytes, OggAudio* out, std::string* error);

}  // namespace kwtools
