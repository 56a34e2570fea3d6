// The game state as one line of JSON, for the runner's --state, --trace and
// --grid.
#pragma once

#include <string>

namespace kw {

// frame_number, the play position, the score state (the best score shown in
// the bar among it), the records of the save file in memory, the hero
// ({"x","y"} or null), levels_cleared, the time left and pause of the last
// level attempt, and the music (the song's slot, playing, held paused).
std::string GameStateJson();
// {"frame":n,"hero":...,"score":...,"frame_number":f} for presented frame n
// (f the dispatcher frame that presented it, or the one it handed over to).
std::string TraceJson(long frame);
// {"layer0":[27 rows of 40 codes],"layer1":[...],"layer2":[...]}.
std::string GridJson();
// Text as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace kw
