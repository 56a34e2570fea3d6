/*
 * Gives callers one way to read bytes, whether they come from memory or from a file on disk.
 * OpenStream tries the name as an embedded asset first and otherwise opens it as a path, returning
 * null when neither works. The line and byte helpers go through the virtual Read, so they advance
 * the same position that Seek and Pos use.
 */
#include "platform/stream.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/assets.h"

namespace plat {

std::string Stream::ReadLine() {
    std::string line;
    char c;
    while (Read(&c, 1) == 1) {
        if (c == '\n') break;
        line.push_back(c);
    }
    // Drops one trailing CR, so "ab\r\n" gives "ab". A blank line and the end of the data both
    // return an empty string; Eof tells them apart.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

int Stream::ReadByte() {
    unsigned char c;
    // The unsigned type keeps byte 0xFF as 255, distinct from the -1 for no data.
    return Read(&c, 1) == 1 ? c : -1;
}

namespace {

class MemoryStream final : public Stream {
public:
    MemoryStream(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Read(void* buf, std::size_t n) override {
        // Short reads at the end: with size 10 and position 8, asking for 4 gives 2.
        std::size_t left = size_ - pos_;
        if (n > left) n = left;
        if (n) std::memcpy(buf, data_ + pos_, n);
        pos_ += n;
        return n;
    }
    bool Eof() const override { return pos_ >= size_; }
    std::int64_t Pos() const override { return std::int64_t(pos_); }
    bool Seek(std::int64_t pos) override {
        if (pos < 0 || std::size_t(pos) > size_) return false;
        pos_ = std::size_t(pos);
        return true;
    }
    std::int64_t Size() const override { return std::int64_t(size_); }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class FileStream final : public Stream {
public:
    explicit FileStream(std::FILE* f) : f_(f) {
        if (std::fseek(f_, 0, SEEK_END) == 0) size_ = std::ftell(f_);
        std::fseek(f_, 0, SEEK_SET);
    }
    ~FileStream() override { std::fclose(f_); }
    std::size_t Read(void* buf, std::size_t n) override { return std::fread(buf, 1, n, f_); }
    // True right after the last byte is read, whereas feof needs a read to fail first.
    bool Eof() const override { return std::ftell(f_) >= size_; }
    std::int64_t Pos() const override { return std::ftell(f_); }
    bool Seek(std::int64_t pos) override {
        if (pos < 0 || pos > size_) return false;
        return std::fseek(f_, long(pos), SEEK_SET) == 0;
    }
    std::int64_t Size() const override { return size_; }

private:
    std::FILE* f_;
    std::int64_t size_ = 0;
};

}  // namespace

// The bytes are not copied, so they must outlive the stream.
StreamPtr OpenMemoryStream(const unsigned char* data, std::size_t size) {
    return std::make_unique<MemoryStream>(data, size);
}

StreamPtr OpenStream(const std::string& url) {
    std::string name;
    if (SplitIncbinUrl(url, name)) {
        const EmbeddedAsset* a = FindAsset(name);
        if (!a) return nullptr;
        return OpenMemoryStream(a->data, a->size);
    }
    struct stat st;
    if (::stat(url.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    std::FILE* f = std::fopen(url.c_str(), "rb");
    if (!f) return nullptr;
    return std::make_unique<FileStream>(f);
}

// Looks only at the disk, not at embedded assets, and opens the file to prove it is readable.
bool FileExists(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace plat
