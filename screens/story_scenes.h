// The three story scenes on the scene engine: the intro (frame 10), the scene
// before the final world (frame 11) and the ending with its credits and
// night sky (frame 12).
#pragma once

#include <memory>

#include "core/gamescreen.h"
#include "platform/image.h"
#include "screens/night_sky.h"
#include "screens/story_scene.h"

namespace kw {

// Frame 10: the snow planet, the meteors, the elder and the power items, and
// Kip's lift-off. Always leads to the fresh start (frame 7).
class IntroScene : public StoryScene {
public:
    void Enter() override;

    int meteor = 0;          // the meteor is falling (step 3)
    int meteor_anim = 0;     // its animation counter, 0..7
    int flash = 0;           // the white flash over the three panels (step 4)
    int rocket = 0;          // the rocket is drawn (steps 16 and 17)
    int rocket_frame = 0;
    int rocket_rise = 0;     // pixels

protected:
    void Step() override;
    void DrawEffects() override;
    int NextFrame() const override;

private:
    plat::Image meteor_strip_;
    plat::Image rocket_strip_;
};

// Frame 11: Kip comes home with the fourteen items to a burning Duvidur and
// sets out for the volcano. Always leads to level play (frame 1) with the
// play position its caller set.
class BossScene : public StoryScene {
public:
    void Enter() override;

    int rocket = 0;
    int rocket_y = 56;

protected:
    void Step() override;
    void DrawEffects() override;
    int NextFrame() const override;

private:
    plat::Image rocket_strip_;
    plat::Image item_strip_;
};

// Frame 12: the story of the end, then the credits on the night sky. A press
// during the story goes to the credits; only a press while the whole credits
// page shows ends the scene. Leads to the congratulations (13) after the first
// completion, to the level select (6) after a replay, else to the hub (9).
class EndingScene : public StoryScene {
public:
    void Enter() override;
    void Frame() override;
    void Leave() override;

    bool skip = false;     // a press asked for the credits; the black fade runs
    bool credits = false;  // the credits phase
    bool done = false;     // the closing star of the credits runs
    bool flash = false;
    int snow = -1;         // the snow's counter, -1 without snow
    std::unique_ptr<Constellation> sky;

    // What the credits page says, line by line.
    struct CreditLine {
        int from;  // the credits counter from which it shows
        const char* title;
        int title_x, title_y;
        const char* text;
        int text_x, text_y;
    };
    static const CreditLine CREDITS[];
    static const int CREDIT_COUNT;

protected:
    void Step() override;
    void DrawEffects() override;
    int NextFrame() const override;

private:
    void CreditsPhase();
    plat::Image sparkle_strip_;
    plat::Image item_strip_;
    plat::Image eye_strip_;
    plat::Image logo_;
};

std::unique_ptr<GameScreen> MakeIntroScene();
std::unique_ptr<GameScreen> MakeBossScene();
std::unique_ptr<GameScreen> MakeEndingScene();

}  // namespace kw
