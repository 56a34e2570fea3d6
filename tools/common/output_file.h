// Writing a tool's output: every file a tool makes goes through the
// platform's crash-safe writer, so a failed or killed build step never leaves
// half a file under the output's name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kwtools {

// false with "cannot write PATH: reason" in *error on failure; no file is
// left at PATH unless one was there before, which then stays as it was.
bool WriteOutputFile(const std::string& path, const void* data, std::size_t size, std::string* error);
bool WriteOutputFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error);
bool WriteOutputFile(const std::string& path, const std::string& text, std::string* error);

// Reads a whole file; false with "cannot read PATH: reason" in *error.
bool ReadInputFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* error);
bool ReadInputFile(const std::string& path, std::string* text, std::string* error);

}  // namespace kwtools
