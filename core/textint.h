// The game's one rule for reading a number out of text (option values, level
// files, save files): leading blanks are skipped, then an optional sign, then
// digits up to the first other character. A leading "$" reads hexadecimal
// digits, a leading "%" binary digits. Text without digits gives 0; values
// beyond the 32-bit range stop at its limits.
#pragma once

#include <string_view>

namespace kw {

int TextToInt(std::string_view text);

}  // namespace kw
