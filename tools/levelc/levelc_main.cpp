// kipwren-levelc: compiles a readable level source (one world, or the demo)
// into the level file the game embeds ("world3.kwl", "demoplay.kwl").
//
//   kipwren-levelc SOURCE OUTPUT
//
// The source form is described in assets/levels/README.md. Any fault is
// reported as "SOURCE:LINE: message" on standard error with exit status 1,
// and no output file is written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelc/levelc.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kipwren-levelc SOURCE OUTPUT\n";
        return 2;
    }
    const std::string source_path = argv[1];
    const std::string output_path = argv[2];

    std::ifstream in(source_path, std::ios::binary);
    if (!in) {
        std::cerr << source_path << ": cannot open the level source\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    kwlevelc::CompileResult result = kwlevelc::Compile(source_path, text.str());
    if (!result.errors.empty()) {
        for (const std::string& e : result.errors) std::cerr << e << "\n";
        return 1;
    }

    const std::string temp_path = output_path + ".tmp";
    {
        std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
        out << result.file_text;
        out.flush();
        if (!out) {
            std::cerr << output_path << ": cannot write the level file\n";
            std::remove(temp_path.c_str());
            return 1;
        }
    }
    if (std::rename(temp_path.c_str(), output_path.c_str()) != 0) {
        std::cerr << output_path << ": cannot write the level file\n";
        std::remove(temp_path.c_str());
        return 1;
    }
    return 0;
}
