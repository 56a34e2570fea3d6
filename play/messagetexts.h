// The texts the message blocks show: each level's hint and each world's
// secret room text, written in assets/texts/messages.txt and compiled into
// the game by kipwren-textc.
#pragma once

#include <string>
#include <vector>

namespace kw {

struct MessageText {
    int key;  // hints: 100 x world + level; secrets: the world
    std::vector<std::string> lines;
};

const std::vector<MessageText>& HintTexts();
const std::vector<MessageText>& SecretTexts();

}  // namespace kw
