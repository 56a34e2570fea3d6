// kipwren-levelc: compiles a readable level source (one world, or the demo)
// into the level file the game embeds ("world3.kwl", "demoplay.kwl").
//
//   kipwren-levelc SOURCE OUTPUT
//
// The source form is described in assets/levels/README.md. Any fault is
// reported as "SOURCE:LINE: message" on standard error with exit status 1,
// and no output file is written.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/common/output_file.h"
#include "tools/levelc/levelc.h"

namespace {

int Main(int argc, char** argv) {
    kwtools::CommandLine line(argc, argv);
    const std::vector<std::string> files = line.Operands();
    if (files.size() != 2) throw kwtools::UsageError("");
    const std::string& source_path = files[0];
    const std::string& output_path = files[1];

    std::string text, error;
    if (!kwtools::ReadInputFile(source_path, &text, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    kwtools::levelc::CompileResult result = kwtools::levelc::Compile(source_path, text);
    if (!result.errors.empty()) {
        for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    if (!kwtools::WriteOutputFile(output_path, result.file_text, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kwtools::RunTool("kipwren-levelc", "usage: kipwren-levelc SOURCE OUTPUT\n", [&] { return Main(argc, argv); });
}
