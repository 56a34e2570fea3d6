// The classic level compiler's core: a readable source of one version's 22
// levels in, the 21,120 bytes of its level file out.
#pragma once

#include <string>
#include <vector>

namespace kwtools::classicc {

struct CompileResult {
    std::vector<unsigned char> bytes;  // the level file, 22 levels of 960 bytes
    std::vector<std::string> errors;   // "SOURCE:LINE: level N: row R: message"
    std::vector<std::string> names;    // the 22 names in level order (on success)
    int version = 0;
};

// Compiles one source: "classic 1" or "classic 2", then levels 0 to 21.
CompileResult Compile(const std::string& source_name, const std::string& text);

// The cell byte a source character stands for, or -1 for a character that
// is no cell.
int CellByte(char ch);

}  // namespace kwtools::classicc
