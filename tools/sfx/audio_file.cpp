/*
 * Turns mono float samples into Ogg Vorbis or WAV bytes and reads Ogg back into mono floats. The
 * writers build the whole file in memory and pass it to WriteOutputFile in one go, so a sound the
 * encoder refuses never reaches the disk. The Ogg work itself is done by the shared functions of
 * the same names in kwtools, which are called with their namespace spelled out because the names
 * here would hide them.
 */
#include "tools/sfx/audio_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/common/ogg.h"
#include "tools/common/output_file.h"

namespace kwtools::sfx {

std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, int rate, float quality,
                                     const std::vector<float>* continuation) {
    OggFormat format;
    format.channels = 1;
    format.rate = rate;
    format.quality = quality;
    format.serial = 0x4B57;  // any fixed serial keeps the build reproducible
    format.encoder = "kipwren-sfx";
    return kwtools::EncodeOgg(format, samples, continuation);
}

bool WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality,
              std::string& error, const std::vector<float>* continuation) {
    std::vector<unsigned char> bytes = EncodeOgg(samples, rate, quality, continuation);
    // An empty result is how the encoder's failure shows, so it is given a message here.
    if (bytes.empty()) {
        error = path + ": the encoder refused the sound";
        return false;
    }
    return WriteOutputFile(path, bytes, &error);
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, std::string& error) {
    std::vector<unsigned char> b;
    // Bytes are pushed lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(v & 0xFF);
        b.push_back(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(t[i]));
    };
    b.reserve(44 + samples.size() * 2);
    const std::uint32_t data_bytes = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes, tag and size: 44 - 8 = 36 of header, plus the
    // data.
    u32(36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data_bytes);
    for (float v : samples) {
        // Clamping comes before scaling, so 1.5 becomes 32767 and does not wrap round to a
        // negative sample.
        long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(std::uint16_t(std::int16_t(s)));
    }
    return WriteOutputFile(path, b, &error);
}

bool DecodeOgg(const std::vector<unsigned char>& bytes, std::vector<float>& out, int& rate) {
    OggAudio decoded;
    std::string error;
    // On failure, out and rate keep their old values.
    if (!kwtools::DecodeOgg(bytes, &decoded, &error)) return false;
    rate = decoded.rate;
    out.clear();
    out.reserve(std::size_t(decoded.Frames()));
    // Samples are interleaved, so stepping by the channel count keeps the first channel: 0, 2, 4
    // for stereo.
    for (std::size_t i = 0; i < decoded.samples.size(); i += std::size_t(decoded.channels)) out.push_back(decoded.samples[i]);
    return true;
}

}  // namespace kwtools::sfx
