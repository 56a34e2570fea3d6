/*
 * Carries interleaved stereo floats to Ogg Vorbis files and back, holding each whole file in
 * memory and reporting failure as false with a message in *error.
 */
#include "tools/music/ogg_io.h"

#include <functional>

#include "tools/common/ogg.h"
#include "tools/common/output_file.h"

namespace kwtools::music {

bool WriteOgg(const std::string& path, const Audio& audio, float quality, std::string* error) {
    OggFormat format;
    format.channels = 2;
    format.rate = SAMPLE_RATE;
    format.quality = quality;
    // A serial number from the name keeps the build's output reproducible.
    format.serial = static_cast<int>(std::hash<std::string>{}(path.substr(path.find_last_of('/') + 1)) & 0x7fffffff);
    format.encoder = "kipwren-music";
    const std::vector<unsigned char> bytes = EncodeOgg(format, audio.samples);
    // An empty result is treated as an encoder failure; returning here means WriteOutputFile is
    // not reached and nothing is written.
    if (bytes.empty()) {
        *error = path + ": the Vorbis encoder refused its settings";
        return false;
    }
    return WriteOutputFile(path, bytes, error);
}

bool ReadOgg(const std::string& path, Audio* audio, std::string* error) {
    std::vector<unsigned char> bytes;
    if (!ReadInputFile(path, &bytes, error)) return false;
    OggAudio decoded;
    if (!DecodeOgg(bytes, &decoded, error)) {
        *error = path + ": " + *error;
        return false;
    }
    if (decoded.channels == 2) {
        audio->samples = std::move(decoded.samples);
    } else {
        // Each sample goes in twice, so a, b becomes a, a, b, b and both channels carry the same
        // signal.
        audio->samples.clear();
        audio->samples.reserve(decoded.samples.size() * 2);
        for (float v : decoded.samples) {
            audio->samples.push_back(v);
            audio->samples.push_back(v);
        }
    }
    return true;
}

}  // namespace kwtools::music
