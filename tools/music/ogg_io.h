// Ogg Vorbis files of the music: encoding with vorbisenc and exact decoding.
#pragma once

#include <string>

#include "tools/music/render.h"

namespace kwtools::music {

// Encodes stereo audio at the given Vorbis quality (-0.1 .. 1). The file is
// written beside its final name first and renamed into place, so a failed
// build never leaves half a file. Returns false and sets *error on failure.
bool WriteOgg(const std::string& path, const Audio& audio, float quality, std::string* error);

// Decodes a whole file; vorbisfile gives the exact sample count the encoder
// was handed. Mono files are widened to stereo.
bool ReadOgg(const std::string& path, Audio* audio, std::string* error);

}  // namespace kwtools::music
