// kipwren-levelc: compiles a readable level source (one world, or the demo)
// into the level file the game embeds ("world3.kwl", "demoplay.kwl").
//
//   kipwren-levelc SOURCE OUTPUT
//
// The source form is described in assets/levels/README.md. Any fault is
// reported as "SOURCE:LINE: message" on standard error with exit status 1,
// and no output file is written.
#include <string>
#include <utility>
#include <vector>

#include "tools/common/compile_tool.h"
#include "tools/levelc/levelc.h"

int main(int argc, char** argv) {
    return kwtools::RunSourceCompiler(
        argc, argv, "kipwren-levelc", "usage: kipwren-levelc SOURCE OUTPUT\n",
        [](const std::string& source_path, const std::string& text, std::vector<std::string>* errors) {
            kwtools::levelc::CompileResult result = kwtools::levelc::Compile(source_path, text);
            *errors = std::move(result.errors);
            return result.file_text;
        });
}
