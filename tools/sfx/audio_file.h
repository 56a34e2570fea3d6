// Writing the effect: Ogg Vorbis for the game, WAV for listening, and
// reading an Ogg back to check what the game will hear.
#pragma once

#include <string>
#include <vector>

namespace kwtools::sfx {

// Encodes mono samples at `rate` (quality 0..1). `continuation`, when
// given, is what follows the end when the sound plays on (a loop passes its
// own samples): the end is then coded as it joins it, and the file still
// holds exactly samples.size() frames.
std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, int rate, float quality,
                                     const std::vector<float>* continuation = nullptr);
// The same, to a file. False with a message on failure; a failed write
// leaves no file behind.
bool WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality,
              std::string& error, const std::vector<float>* continuation = nullptr);
// 16-bit PCM WAV.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, std::string& error);
// Decodes an Ogg Vorbis file (the first channel), false when it does not decode.
bool DecodeOgg(const std::vector<unsigned char>& bytes, std::vector<float>& out, int& rate);

}  // namespace kwtools::sfx
