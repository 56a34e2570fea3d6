// The LEVEL CLEAR banner: it spins into the middle of the screen, the screen
// dims and glitters, and once the level-clear tune has ended the level's score
// is recorded. A world run or a replay then fades out to the next level; a
// single level raises the world's records on the spot and shows a result
// panel with RETRY, LEVEL SELECT and EXIT WORLD.
#pragma once

#include <memory>

#include "platform/image.h"
#include "core/menu.h"
#include "core/effects.h"

namespace kw {

class levelclearText : public eyecandy {
public:
    static constexpr int RESULT_MENU_OPTIONS = 3;

    int counter = 0;    // stage after the spin: 0, 1, 2
    plat::Image image;  // "levelclear.png", drawn centred
    int rotation = 360; // degrees left to turn
    float scaling = 0;
    // The records when the banner was made: the panel compares with these.
    int temp_endscore = 0;  // the level's stored score
    int temp_hiscore = 0;   // the world's best score
    int temp_hitotal = 0;   // the world's best total
    std::unique_ptr<Menu> clearmenu;

    levelclearText();
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y);

    // Stage 1's end in a single level: the records raised by this result.
    void RecordSingleLevel();
    // One frame of the single level's result panel and its menu.
    void ResultPanel();
};

void PreloadLevelClearImages();

}  // namespace kw
