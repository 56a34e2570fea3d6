// The level compiler's core: readable level source in, level file text out.
#pragma once

#include <string>
#include <vector>

namespace kwtools::levelc {

struct CompileResult {
    std::string file_text;            // the whole level file, CR LF line ends
    std::vector<std::string> errors;  // "SOURCE:LINE: message", empty on success
};

// Compiles one source: a "world N" file with its eleven levels (the eleventh
// the secret room) or a "demo" file with one level.
CompileResult Compile(const std::string& source_name, const std::string& text);

}  // namespace kwtools::levelc
