// The one error of the asset tools: a fault in a source file or on the
// command line, shown as "file:line: message" (or "file: message" when no
// line is known, or the message alone when no file is).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace kwtools {

// A source's whole number of at most `max_digits` digits, no sign; false
// for anything else.
bool ReadDigits(const std::string& word, std::size_t max_digits, long& value);

// "file:line", "file" when line is 0, "" when there is no file.
std::string Where(const std::string& file, int line = 0);

class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, const std::string& message);
    // A message that already says where, or needs no place.
    explicit SourceError(const std::string& message);

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    // The message without its place.
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_ = 0;
    std::string message_;
};

}  // namespace kwtools
