// Read-only streams over plain files and embedded assets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class Stream {
public:
    virtual ~Stream() = default;
    // Reads up to n bytes; answers the count read.
    virtual std::size_t Read(void* buf, std::size_t n) = 0;
    virtual bool Eof() const = 0;
    virtual std::int64_t Pos() const = 0;
    virtual bool Seek(std::int64_t pos) = 0;
    virtual std::int64_t Size() const = 0;

    // One line up to the line feed; a carriage return before it is dropped.
    // At the end of the stream it answers the empty text.
    std::string ReadLine();
    int ReadByte();  // -1 at the end
};
using StreamPtr = std::unique_ptr<Stream>;

// "incbin::" + name opens the embedded bytes; anything else is a file path.
// nullptr when nothing opens.
StreamPtr OpenStream(const std::string& url);
StreamPtr OpenMemoryStream(const unsigned char* data, std::size_t size);
// 1 when the path names a regular file that opens for reading.
bool FileExists(const std::string& path);

}  // namespace plat
