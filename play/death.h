// The end of a lost attempt: the hero's destruction where he stood (death),
// then the MELTED picture that drops in from above with the retry panel of
// the play mode (meltedtext). A choice ends the level through the fade to
// black with its end-of-level action.
#pragma once

#include <memory>

#include "platform/image.h"
#include "core/menu.h"
#include "core/effects.h"

namespace kw {

class death : public eyecandy {
public:
    static constexpr int STILL_FRAMES = 40;
    static constexpr int LAST_COUNT = 104;

    plat::Image image;  // "kipwren_death.png", 10 frames of 16 x 16
    int counter = 0;
    int ani_counter = 0;

    death();
    int Update(const plat::LinkPtr& link) override;
    // At the hero's position.
    static int Create(int x, int y);
};

class meltedtext : public eyecandy {
public:
    plat::Image image;  // "melted.png"
    int gravity_counter = 0;
    int faderon = 0;
    std::unique_ptr<Menu> clearmenu;
    int localattempt = 0;        // retries shown in the panel
    int startscore = 0;
    int futurestartscore = 0;    // the score a retry would start with
    int force_no_retries = 0;    // no retry left: the restart question

    meltedtext();
    int Update(const plat::LinkPtr& link) override;
    static int Create(int x, int y, int direction);

private:
    void WorldRunPanel();
    void ReplayPanel();
    void SingleLevelPanel();
    void MakeMenu(int count, int x, int first_y);
    void Choose(int location);
    // Draws the entries 16 pixels apart from (x, y), moves the cursor and
    // answers the entry chosen (the last one also by Escape), or -1.
    int ChooseAmong(const char* const* entries, int count, int x, int y);
};

void PreloadDeathImages();

}  // namespace kw
