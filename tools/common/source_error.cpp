/*
 * Checks and converts digit words, and builds error texts that begin with their place while
 * SourceError also keeps the parts separately.
 */
#include "tools/common/source_error.h"

#include <cctype>

namespace kwtools {

bool ReadDigits(const std::string& word, std::size_t max_digits, long& value) {
    // The length limit also keeps std::stol in range, as long as max_digits is at most 9. With a
    // limit of 4, "0042" gives 42 and "00042" is refused.
    if (word.empty() || word.size() > max_digits) return false;
    for (char ch : word)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    value = std::stol(word);
    return true;
}

std::string Where(const std::string& file, int line) {
    if (file.empty()) return "";
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

namespace {

std::string Placed(const std::string& file, int line, const std::string& message) {
    std::string where = Where(file, line);
    return where.empty() ? message : where + ": " + message;
}

}  // namespace

SourceError::SourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(Placed(file, line, message)), file_(file), line_(line), message_(message) {}

SourceError::SourceError(const std::string& message) : std::runtime_error(message), message_(message) {}

}  // namespace kwtools
