// kipwren-classicc: compiles the readable source of one version's classic
// levels into the level file the game embeds ("classickw1.dat",
// "classickw2.dat").
//
//   kipwren-classicc SOURCE OUTPUT
//
// The source form is described in tools/classicc/README.md. Any fault is
// reported as "SOURCE:LINE: level N: row R: message" on standard error with
// exit status 1, and no output file is written.
#include <string>
#include <utility>
#include <vector>

#include "tools/common/compile_tool.h"
#include "tools/classicc/classicc.h"

int main(int argc, char** argv) {
    return kwtools::RunSourceCompiler(
        argc, argv, "kipwren-classicc", "usage: kipwren-classicc SOURCE OUTPUT\n",
        [](const std::string& source_path, const std::string& text, std::vector<std::string>* errors) {
            kwtools::classicc::CompileResult result = kwtools::classicc::Compile(source_path, text);
            *errors = std::move(result.errors);
            return std::string(result.bytes.begin(), result.bytes.end());
        });
}
