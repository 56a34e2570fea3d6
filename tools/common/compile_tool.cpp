/*
 * Runs a compiler callback between reading one file and writing another, turning each failure into
 * a message on stderr and a non-zero exit status. Writing is the last step and is reached only
 * with an empty error list.
 */
#include "tools/common/compile_tool.h"

#include <cstdio>

#include "tools/common/command_line.h"
#include "tools/common/output_file.h"

namespace kwtools {

namespace {

int Compile(int argc, char** argv, const SourceCompiler& compile) {
    CommandLine line(argc, argv);
    const std::vector<std::string> files = line.Operands();
    // Thrown rather than returned, since the usage line is known to RunTool and not to this
    // function.
    if (files.size() != 2) throw UsageError("");
    const std::string& source_path = files[0];
    const std::string& output_path = files[1];

    std::string text, error;
    if (!ReadInputFile(source_path, &text, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> errors;
    const std::string output = compile(source_path, text, &errors);
    // The error list decides, not the returned bytes: an empty output without errors is still
    // written.
    if (!errors.empty()) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    if (!WriteOutputFile(output_path, output, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RunSourceCompiler(int argc, char** argv, const char* tool, const char* usage, const SourceCompiler& compile) {
    return RunTool(tool, usage, [&] { return Compile(argc, argv, compile); });
}

}  // namespace kwtools
