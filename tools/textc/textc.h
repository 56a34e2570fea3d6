// The message text compiler's core: the readable texts of the message blocks
// in, a C++ source of the game's text tables out.
#pragma once

#include <string>
#include <vector>

namespace kwtools::textc {

// One text: its key (100 x world + level for a hint, the world for a secret
// room's text) and its lines.
struct Text {
    int key = 0;
    std::vector<std::string> lines;
};

struct Texts {
    std::vector<Text> hints;
    std::vector<Text> secrets;
};

// The longest line and the most lines a message box shows.
constexpr std::size_t LINE_CHARACTERS = 36;
constexpr std::size_t TEXT_LINES = 7;

// Reads a text source; a fault throws kwtools::SourceError naming the source
// and line.
Texts Parse(const std::string& source_name, const std::string& text);
// The C++ source that defines HintTexts() and SecretTexts() of
// "play/messagetexts.h".
std::string CppSource(const Texts& texts, const std::string& source_name);

}  // namespace kwtools::textc
