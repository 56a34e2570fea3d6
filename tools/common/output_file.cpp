/*
 * Reads and writes whole files in binary, turning a failure into a message with the path and the
 * system's reason. The typed write overloads pass through the pointer-and-size one, and both read
 * overloads share one template.
 */
#include "tools/common/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_write.h"

namespace kwtools {

bool WriteOutputFile(const std::string& path, const void* data, std::size_t size, std::string* error) {
    if (plat::WriteFileAtomic(path, data, size)) return true;
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

bool WriteOutputFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error) {
    return WriteOutputFile(path, bytes.data(), bytes.size(), error);
}

bool WriteOutputFile(const std::string& path, const std::string& text, std::string* error) {
    return WriteOutputFile(path, text.data(), text.size(), error);
}

namespace {

template <class Buffer>
bool ReadInto(const std::string& path, Buffer* out, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // Cleared only once the file is open, so a failed open leaves *out as it was; a later read
    // error leaves the part already read.
    out->clear();
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
    // fread returns 0 at the end and on an error alike, and ferror tells them apart. An empty file
    // succeeds with an empty buffer.
    const bool ok = !std::ferror(f);
    // fclose may change errno, so the read's reason is saved first.
    const int saved = errno;
    std::fclose(f);
    if (!ok && error) *error = "cannot read " + path + ": " + std::strerror(saved);
    return ok;
}

}  // namespace

bool ReadInputFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* error) {
    return ReadInto(path, bytes, error);
}

bool ReadInputFile(const std::string& path, std::string* text, std::string* error) {
    return ReadInto(path, text, error);
}

}  // namespace kwtools
