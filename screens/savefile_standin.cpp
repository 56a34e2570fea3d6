// Stand-in until the real save file is built: there is no save file to read
// yet, so every load fails (frame 8 then stops with its load error). The save
// file's own unit replaces this file.
#include "screens/savefile.h"

namespace kw {

int ReadSaveFile(SaveNames&, SaveHighestWorlds&, SaveLevelScores&, SaveLevelNames&, SaveBestScores&,
                 SaveBestScoreLevels&, SaveBestTotals&) {
    return 0;
}

}  // namespace kw
