// The whole of a source compiler's run: "TOOL SOURCE OUTPUT" reads SOURCE,
// compiles its text and writes OUTPUT through the crash-safe writer. With any
// error no output file is written.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kwtools {

// Compiles `text`, read from `source_path` (for the messages), into the
// output file's bytes; each fault is one message in *errors.
using SourceCompiler =
    std::function<std::string(const std::string& source_path, const std::string& text, std::vector<std::string>* errors)>;

// Runs the tool with its usage line: exit status 0, 1 when the source cannot
// be read, has errors (each printed on its own line) or the output cannot be
// written, 2 on a wrong command line.
int RunSourceCompiler(int argc, char** argv, const char* tool, const char* usage, const SourceCompiler& compile);

}  // namespace kwtools
