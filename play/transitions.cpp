/*
 * Paints full-screen black effects that live in effect_list and take themselves out of it. A
 * Create function appends an entry; from then on DrawTransitions both paints it and moves it on,
 * because the counters advance only inside Draw. An effect that is not drawn therefore does not
 * end, and TransitionRunning stays true for it. The two star effects share StarDistances for their
 * outline and StepStarCounter for their timing, while the two fades raise an alpha of their own.
 */
#include "play/transitions.h"

#include <memory>

#include "core/frames.h"
#include "core/screen.h"
#include "platform/draw.h"
#include "core/effects.h"
#include "play/levelactions.h"

namespace kw {

std::function<void(int location)> levelblackout_action_hook;

bool TransitionRunning() { return effect_list.Any<transition>(); }

void DrawTransitions() {
    effect_list.Each<transition>([](transition& t, const plat::LinkPtr& link) { t.Draw(link); });
}

// Changes drawing state that outlasts the call, so Resetting has to follow before other pictures
// are drawn; otherwise they come out black, rotated and scaled. Neither of the two touches alpha.
void transition::Transformation(int rotation, float scale, int hx, int hy) {
    plat::SetHandle(float(hx), float(hy));
    ApplyCenteredOrigin(320, 240);
    plat::SetRotation(float(rotation));
    plat::SetScale(scale, scale);
    plat::SetColor(0, 0, 0);
}

void transition::Resetting() {
    plat::SetRotation(0);
    plat::SetHandle(0, 0);
    ApplyCenteredOrigin(0, 0);
    plat::SetScale(1, 1);
    plat::SetColor(255, 255, 255);
}

void StarDistances(int t, float& c, float& s) {
    // c places the four diagonal corners and s the four tips inside a 640 x 640 square centred on
    // (320, 320). At t = 0 they are 0 and 16, nearly the full square; at t = 100 they are 320 and
    // 306, a speck at the centre.
    const float tf = float(t);
    c = 6.4f * tf - 0.032f * tf * tf;
    s = 0.064f * tf * tf - 3.5f * tf + 16.0f;
}

namespace {

// The counter of a star transition after one frame; false when the
// transition is over and removes itself.
bool StepStarCounter(transition& t, int closing_floor) {
    if (t.fadein == 0) {
        // The counter climbs to 101 and is drawn there once before the false: 0 to 101 makes 102
        // frames.
        if (t.counter < t.counter_max + 1) {
            ++t.counter;
            return true;
        }
        return false;
    }
    // Tested before the decrement, so the value one below the floor is still drawn: with floor 33
    // the frames run from 100 down to 32, which makes 69.
    if (t.counter < closing_floor) return false;
    --t.counter;
    return true;
}

template <class T>
int Append(int fadein) {
    auto t = std::make_shared<T>();
    t->fadein = fadein;
    if (fadein != 0) t->counter = 100;
    effect_list.AddLast(t);
    return 0;
}

void FillRectBlack(float alpha) {
    plat::SetAlpha(alpha);
    plat::SetColor(0, 0, 0);
    plat::DrawRect(0, 0, 640, 480);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1.0f);
}

}  // namespace

// ---- polygon --------------------------------------------------------------------

int polygon::Create(int fadein) { return Append<polygon>(fadein); }

int polygon::Draw(const plat::LinkPtr& link) {
    StarDistances(counter, c_dis, s_dis);
    const float c = c_dis, s = s_dis;
    const float p[16] = {c, c, 320, s, 640 - c, c, 640 - s, 320, 640 - c, 640 - c, 320, 640 - s, c, 640 - c, s, 320};
    for (int i = 0; i < 16; ++i) points_[std::size_t(i)] = p[i];
    // Scaled by 1.25, the 640 square of counter 0 has a half side of 400, exactly the distance
    // from the centre of a 640 x 480 screen to its corner.
    Transformation(rotate_degree, 1.25f, 320, 320);
    plat::DrawPoly(points_);
    Resetting();
    rotate_degree += 2;
    if (!StepStarCounter(*this, 1)) RemoveThrough(link);
    return 0;
}

// ---- polygoninverse -------------------------------------------------------------

int polygoninverse::Create(int fadein) { return Append<polygoninverse>(fadein); }

int polygoninverse::Draw(const plat::LinkPtr& link) {
    StarDistances(counter, c_dis, s_dis);
    const float c = c_dis, s = s_dis;
    // One simple outline cannot enclose a hole, so the black is cut into four six-point pieces,
    // one per quadrant: three points follow the star's edge and three the outer square.
    const float q[4][12] = {
        {s, 320, c, c, 320, s, 320, 0, 0, 0, 0, 320},
        {320, s, 640 - c, c, 640 - s, 320, 640, 320, 640, 0, 320, 0},
        {640 - s, 320, 640 - c, 640 - c, 320, 640 - s, 320, 640, 640, 640, 640, 320},
        {320, 640 - s, c, 640 - c, s, 320, 0, 320, 0, 640, 320, 640},
    };
    // At 1.55 the outer square has a half side of 496, more than the 400 to a screen corner, so
    // its border stays off screen at any rotation.
    Transformation(rotate_degree, 1.55f, 320, 320);
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 12; ++i) quarters_[k][std::size_t(i)] = q[k][i];
        plat::DrawPoly(quarters_[k]);
    }
    Resetting();
    rotate_degree += 2;
    if (!StepStarCounter(*this, 33)) RemoveThrough(link);
    return 0;
}

// ---- levelblackout --------------------------------------------------------------

int levelblackout::Create(int location) {
    auto t = std::make_shared<levelblackout>();
    t->location = location;
    effect_list.AddLast(t);
    return 0;
}

int levelblackout::Draw(const plat::LinkPtr& link) {
    // Painted before alpha rises, so the first frame is fully transparent. The counter goes on
    // after alpha is full, which holds the screen black until the action is due.
    FillRectBlack(alpha);
    Resetting();
    if (counter < MAX_COUNTER + 1) {
        ++counter;
        if (alpha < 1.0f) alpha += 0.05f;
    } else {
        // Hold the fade while the action runs: it may empty effect_list.
        const plat::LinkPtr hold = link;
        // Reached on the call after the counter has come to 61. The hook replaces
        // ApplyEndOfLevelAction; frame_done and the removal follow in both cases.
        if (levelblackout_action_hook) levelblackout_action_hook(location);
        else ApplyEndOfLevelAction(location);
        frame_done = 1;
        RemoveThrough(hold);
    }
    return 0;
}

// ---- blackfade ------------------------------------------------------------------

int blackfade::Create(int location) {
    auto t = std::make_shared<blackfade>();
    t->location = location;
    effect_list.AddLast(t);
    return 0;
}

int blackfade::Draw(const plat::LinkPtr& link) {
    FillRectBlack(alpha);
    Resetting();
    if (counter < counter_max + 1) {
        ++counter;
        if (alpha < 1.0f) alpha += 0.02f;
    } else {
        RemoveThrough(link);
    }
    return 0;
}

}  // namespace kw
