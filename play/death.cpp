/*
 * Plays out a lost attempt with two objects that follow each other in effect_list. death holds its
 * first picture, runs its animation, and in its last update adds meltedtext and removes itself.
 * meltedtext drops its picture in, builds one menu to suit the play mode and polls it in every
 * update. A chosen entry is turned into an action code, which Choose passes on to the closing
 * blackout.
 */
#include "play/death.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/controls.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/bars.h"
#include "play/records.h"
#include "play/secret.h"
#include "play/stars.h"
#include "play/transitions.h"

namespace kw {

namespace {

constexpr int DESTROYED_SONG = 3;
constexpr int CYAN_SHADOW = 0x007F7F, CYAN = 0x00FFFF;

// End-of-level actions.
constexpr int RETRY = 1, LEVEL_SELECT = 2, EXIT_WORLD = 3, RESTART_WORLD = 4;

void Text(const char* text, int x, int y) {
    // Without a loaded font the text is left out and the panel goes on working.
    if (large_font) large_font->draw(std::string(text), x, y);
}

void Heading(const char* text, int x, int y) { DrawTitleText(text, x, y, CYAN_SHADOW, CYAN); }

}  // namespace

void PreloadDeathImages() {
    SharedImage("kipwren_death.png", 16, 16, 10);
    SharedImage("melted.png");
}

// ---- death -------------------------------------------------------------------

death::death() : image(SharedImage("kipwren_death.png", 16, 16, 10)) {}

int death::Create(int x, int y) {
    auto d = std::make_shared<death>();
    d->x = float(x);
    d->y = float(y);
    effect_list.AddLast(d);
    return 0;
}

// The effect takes 105 updates: 40 still, 64 animated, and one that starts what follows. That last
// one still draws the final frame.
int death::Update(const plat::LinkPtr& link) {
    if (counter < STILL_FRAMES) {
        ++counter;
    } else if (counter < LAST_COUNT) {
        // The counter has this value in a single update, because it is raised just below, so the
        // sound and the fader start once.
        if (counter == STILL_FRAMES) {
            SoundFX::Play(SFX_DEATH);
            fader::Create();
        }
        ++counter;
        // The counter has already been raised, so it runs from 41 to 104 here: (41 - 41) / 8 + 2
        // gives frame 2, (104 - 41) / 8 + 2 gives frame 9, the last of the ten. Each frame stays
        // for eight updates.
        ani_counter = (counter - 41) / 8 + 2;
    } else {
        itemstarflash::Create(int(x), int(y));
        meltedtext::Create(210, -80, 0);
        if (music) music->selection(DESTROYED_SONG, 0);
        RemoveThrough(link);
    }
    DrawImageFrame(image, x, y, ani_counter);
    return 0;
}

// ---- meltedtext ----------------------------------------------------------------

meltedtext::meltedtext() : image(SharedImage("melted.png")), localattempt(retries) {}

int meltedtext::Create(int x, int y, int direction) {
    auto m = std::make_shared<meltedtext>();
    m->x = float(x);
    m->y = float(y);
    m->direction = direction;
    effect_list.AddLast(m);
    return 0;
}

void meltedtext::MakeMenu(int count, int x, int first_y) {
    // The last entry (EXIT WORLD, or NO) is also Escape's; Choose sounds.
    clearmenu = std::make_unique<Menu>();
    clearmenu->Create(count, true);
    clearmenu->PlaceColumn(x, first_y);
    clearmenu->escape_entry = count - 1;
    clearmenu->choice_sound = 0;
}

// Takes an action code (RETRY to RESTART_WORLD), not a menu index; the panels translate through
// their actions tables first.
void meltedtext::Choose(int location) {
    SoundFX::Play(SFX_CHOICE);
    if (music) music->fadingVolume(BGM::FADEOUT, 60);
    levelblackout::Create(location);
    input_blocked = 1;
}

int meltedtext::Update(const plat::LinkPtr& link) {
    // The picture drops in and bounces to rest a little below y 180.
    ++gravity_counter;
    // The integer division slows the fall: the speed grows by one pixel every third update.
    y += float(gravity_counter / 3);
    // Tested only while falling, so the rise is not turned back. From y -80 the line is first
    // passed with the counter at 41 and y at 193, and the counter becomes -24. At rest it goes
    // from 0 to 1 and back in every update, and 1 / 3 moves nothing.
    if (y > 180 && gravity_counter > 0) gravity_counter = int(float(gravity_counter) * -0.6f);
    // The picture.
    DrawImageFrame(image, x, y, 0);
    // The panel takes input from its first frame.
    if (faderon == 0) {
        // Done once: without this flag the next update would lift the input block that Choose
        // sets.
        faderon = 1;
        input_blocked = 0;
    }
    // The play mode's panel and its menu.
    if (play_mode == PLAY_WORLD_RUN) WorldRunPanel();
    else if (play_mode == PLAY_REPLAY) ReplayPanel();
    else SingleLevelPanel();
    if (clearmenu) clearmenu->Draw();
    return 0;
}

int meltedtext::ChooseAmong(const char* const* entries, int count, int x, int y) {
    for (int i = 0; i < count; ++i) Text(entries[i], x, y + 16 * i);
    // The answer is an index into entries, so a caller's actions table must keep the same order
    // and length. Its last action is EXIT_WORLD, because Escape gives the last entry.
    const int chosen = clearmenu->Poll();
    return chosen >= 0 ? chosen : -1;
}

void meltedtext::WorldRunPanel() {
    // Runs in the first update only. Keeping the result in force_no_retries holds the panel to the
    // menu it was built with, even if retries changes later.
    if (!clearmenu) {
        if (retries == 0) force_no_retries = 1;
        if (current_level == 1 || force_no_retries) {
            MakeMenu(2, 312, 280);
        } else {
            MakeMenu(3, 272, 336);
            futurestartscore = RetryScore();
        }
    }
    // Must be the same test as the one that sized the menu: two entries for the question, three
    // for the full panel.
    if (current_level == 1 || force_no_retries) {
        Heading("RESTART WORLD?", 240, 256);
        static const char* const question[] = {"YES", "NO"};
        static const int actions[] = {RESTART_WORLD, EXIT_WORLD};
        const int chosen = ChooseAmong(question, 2, 328, 280);
        if (chosen >= 0) Choose(actions[chosen]);
        return;
    }
    char buf[16];
    Heading("STARTING SCORE", 192, 256);
    Heading("SCORE AT RETRY", 192, 280);
    plat::SetColor(255, 255, 0);
    Text("RETRIES LEFT:", 256, 312);
    plat::SetColor(255, 255, 255);
    std::snprintf(buf, sizeof buf, "%d", localattempt);
    Text(buf, 368, 312);
    Text(RightAligned(start_score, 7, buf), 392, 260);
    Text(RightAligned(futurestartscore, 7, buf), 392, 284);
    static const char* const entries[] = {"RETRY LEVEL", "RESTART WORLD", "EXIT WORLD"};
    static const int actions[] = {RETRY, RESTART_WORLD, EXIT_WORLD};
    const int chosen = ChooseAmong(entries, 3, 288, 336);
    if (chosen < 0) return;
    Choose(actions[chosen]);
    // Only the number shown on the panel goes down; the shared retries count is not written here.
    if (actions[chosen] == RETRY) localattempt -= 1;
}

void meltedtext::ReplayPanel() {
    if (!clearmenu) MakeMenu(4, 272, 256);
    static const char* const entries[] = {"RETRY LEVEL", "RESTART WORLD", "LEVEL SELECT", "EXIT WORLD"};
    static const int actions[] = {RETRY, RESTART_WORLD, LEVEL_SELECT, EXIT_WORLD};
    const int chosen = ChooseAmong(entries, 4, 288, 256);
    if (chosen >= 0) Choose(actions[chosen]);
}

void meltedtext::SingleLevelPanel() {
    if (!clearmenu) MakeMenu(3, 272, 256);
    static const char* const entries[] = {"RETRY LEVEL", "LEVEL SELECT", "EXIT WORLD"};
    static const int actions[] = {RETRY, LEVEL_SELECT, EXIT_WORLD};
    const int chosen = ChooseAmong(entries, 3, 288, 256);
    if (chosen >= 0) Choose(actions[chosen]);
}

}  // namespace kw
