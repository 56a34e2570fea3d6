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
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/classicc/classicc.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kipwren-classicc SOURCE OUTPUT\n";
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

    const kwclassicc::CompileResult result = kwclassicc::Compile(source_path, text.str());
    if (!result.errors.empty()) {
        for (const std::string& e : result.errors) std::cerr << e << "\n";
        return 1;
    }

    const std::string temp_path = output_path + ".tmp";
    {
        std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(result.bytes.data()), std::streamsize(result.bytes.size()));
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
