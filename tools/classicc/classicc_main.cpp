// kipwren-classicc: compiles the readable source of one version's classic
// levels into the level file the game embeds ("classickw1.dat",
// "classickw2.dat").
//
//   kipwren-classicc SOURCE OUTPUT
//
// The source form is described in tools/classicc/README.md. Any fault is
// reported as "SOURCE:LINE: level N: row R: message" on standard error with
// exit status 1, and no output file is written.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/classicc/classicc.h"
#include "tools/common/command_line.h"
#include "tools/common/output_file.h"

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
    const kwtools::classicc::CompileResult result = kwtools::classicc::Compile(source_path, text);
    if (!result.errors.empty()) {
        for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    if (!kwtools::WriteOutputFile(output_path, result.bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kwtools::RunTool("kipwren-classicc", "usage: kipwren-classicc SOURCE OUTPUT\n",
                            [&] { return Main(argc, argv); });
}
