// Shared pieces of the picture language: the raster core's straight-alpha pictures, source files
// read line by line with file:line errors, and checked PNG output.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/raster_straight.h"
#include "tools/common/source_error.h"

namespace kwtools::art {

// The pictures of the language are the raster core's straight-alpha ones.
using Rgba = plat::Rgba;
using Image = plat::StraightPixmap;

constexpr Rgba kClear{0, 0, 0, 0};

// src laid over dst (straight alpha), src's opacity scaled by opacity.
inline Rgba Over(Rgba dst, Rgba src, float opacity = 1.0f) { return plat::OverStraight(dst, src, opacity); }

// A fault in a source file throws kwtools::SourceError, "file:line: message"
// (where is the "file:line" part, "" when there is none).
[[noreturn]] void Fail(const std::string& where, const std::string& message);

// One line of a source file with its position, comments removed.
struct Line {
    std::string file;
    int number = 0;
    std::string text;                 // without the comment, right-trimmed
    std::vector<std::string> words;   // text split on blanks
    std::string Where() const { return file + ":" + std::to_string(number); }
};

// Reads a source file. A comment starts at a '#' that begins the line or
// stands alone as a word; any other '#' is part of a word (a colour).
// Every line is kept (blank ones too).
std::vector<Line> ReadSource(const std::string& path);
std::vector<std::string> SplitWords(const std::string& s);

// Folder part of a path ("" for a bare name) and joining relative paths.
std::string DirOf(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& rel);

int ParseInt(const Line& line, const std::string& word);
double ParseNumber(const Line& line, const std::string& word);

// Image files. SaveImage refuses pure magenta (255, 0, 255), the game's mask
// colour, anywhere in the picture.
Image LoadImage(const std::string& path);
void SaveImage(const std::string& path, const Image& img);
// The first pixel in pure magenta, or false.
bool FindMagenta(const Image& img, int& x, int& y);

// Deterministic hashing for seeded noise and decoration.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0);
double Hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0);

}  // namespace kwtools::art
