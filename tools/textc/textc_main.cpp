// kipwren-textc: checks the message blocks' texts (assets/texts/messages.txt)
// and compiles them into the C++ tables that level play shows.
//
//   kipwren-textc SOURCE OUTPUT.cpp
//
// A fault is reported as "SOURCE:LINE: message" on standard error with exit
// status 1, and no output is written.
#include <string>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/common/output_file.h"
#include "tools/common/source_error.h"
#include "tools/textc/textc.h"

namespace {

int Main(int argc, char** argv) {
    kwtools::CommandLine line(argc, argv);
    const std::vector<std::string> files = line.Operands();
    if (files.size() != 2) throw kwtools::UsageError("");
    std::string text, error;
    if (!kwtools::ReadInputFile(files[0], &text, &error)) throw kwtools::SourceError(error);
    const kwtools::textc::Texts texts = kwtools::textc::Parse(files[0], text);
    if (!kwtools::WriteOutputFile(files[1], kwtools::textc::CppSource(texts, "assets/texts/messages.txt"), &error))
        throw kwtools::SourceError(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kwtools::RunTool("kipwren-textc", "usage: kipwren-textc SOURCE OUTPUT.cpp\n",
                            [&] { return Main(argc, argv); });
}
