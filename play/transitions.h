// The full-screen black transitions that cover screen changes: the rotating
// star that opens or closes a picture (polygon), its inverse with a
// star-shaped hole (polygoninverse), the level's fade to black that applies
// an end-of-level action (levelblackout) and a plain fade to black
// (blackfade). They live in effect_list; every screen draws them in its last
// pass with Draw(link), and each removes itself when it is over.
#pragma once

#include <functional>
#include <vector>

#include "platform/objlist.h"

namespace kw {

class transition : public plat::Object {
public:
    int fadein = 0;  // 0: the counter rises; otherwise it falls
    int counter_max = 100;
    int counter = 0;
    int rotate_degree = 0;  // +2 every frame
    int location = 0;       // levelblackout: the end-of-level action

    virtual int Draw(const plat::LinkPtr& link) = 0;
    // Black, handle (hx, hy), origin at the screen centre, rotation and scale.
    virtual void Transformation(int rotation, float scale, int hx, int hy);
    // Rotation 0, handle 0, origin back at the corner, scale 1, white.
    virtual void Resetting();
};

// The star's shape at counter t: c_dis and s_dis.
void StarDistances(int t, float& c, float& s);

class polygon : public transition {
public:
    float c_dis = 0;
    float s_dis = 0;
    // fadein 0: the star shrinks away and opens the picture (102 frames);
    // otherwise it grows from the centre and closes it (101 frames).
    static int Create(int fadein);
    int Draw(const plat::LinkPtr& link) override;

private:
    std::vector<float> points_ = std::vector<float>(16);
};

class polygoninverse : public transition {
public:
    float c_dis = 0;
    float s_dis = 0;
    // fadein 0: black closes in to a shrinking star-shaped hole (102 frames);
    // otherwise the hole grows and opens the picture (69 frames).
    static int Create(int fadein);
    int Draw(const plat::LinkPtr& link) override;

private:
    std::vector<float> quarters_[4] = {std::vector<float>(12), std::vector<float>(12), std::vector<float>(12),
                                       std::vector<float>(12)};
};

class levelblackout : public transition {
public:
    static constexpr int MAX_COUNTER = 60;
    float alpha = 0;
    // Black after 20 frames; the 62nd call applies end-of-level action
    // `location`, sets frame_done and removes the fade.
    static int Create(int location);
    int Draw(const plat::LinkPtr& link) override;
};

// When set, a finished levelblackout hands its action to this instead of
// applying it (tests and tools watch the action through it).
extern std::function<void(int location)> levelblackout_action_hook;

// Whether any transition is in effect_list (a screen blocks input while one
// runs).
bool TransitionRunning();
// Draws every transition in effect_list with its own link: a screen's last
// pass before it presents.
void DrawTransitions();

class blackfade : public transition {
public:
    float alpha = 0;
    // Black after 50 frames, gone after 102; applies nothing.
    static int Create(int location);
    int Draw(const plat::LinkPtr& link) override;
};

}  // namespace kw
