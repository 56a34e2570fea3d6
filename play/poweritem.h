// Three effects of level play: the captured hero's figure that flies to the
// middle of the screen when he takes a power item (capturestar) and, ten
// seconds later, ends the level; the power-item banner with its rings of blue
// stars and its two captions (gotpoweritem); and the HURRY UP band across the
// bottom bar when the level's time runs low (HurryUp).
#pragma once

#include <vector>

#include "platform/image.h"
#include "core/effects.h"

namespace kw {

class capturestar : public eyecandy {
public:
    static constexpr int FLIGHT_START = 75;   // the flight runs in frames 76..134
    static constexpr int ARRIVAL = 135;       // at the centre; tune, glitter and banner
    static constexpr int LEVEL_END = 605;     // score recorded, fade-out started
    static constexpr int LAST_COUNT = 606;

    plat::Image image;  // "kipwren_capture.png", 16 x 16
    int counter = 0;
    float xrate = 0;
    float yrate = 0;
    // The level score, the world's best score and best total when the
    // capture began (kept, not used further).
    int temp_endscore = 0;
    int temp_hiscore = 0;
    int temp_hitotal = 0;

    capturestar();
    int Update(const plat::LinkPtr& link) override;
    // The hero's figure at the power item cell's corner (x, y), facing
    // `direction` (below 0 as drawn, above 0 mirrored).
    static int Create(int x, int y, int direction);
};

class gotpoweritem : public eyecandy {
public:
    int counter = 0;
    int colorcounter = 0;  // phase of the star shades, 0..11
    plat::Image text1;     // "poweritemtext2.png", 204 x 30
    plat::Image text2;     // "poweritemtext.png", 4 frames of 358 x 62
    float box[16] = {24, 24, 32, 0, 40, 24, 64, 32, 40, 40, 32, 64, 24, 40, 0, 32};
    int animcounter = 0;

    gotpoweritem();
    int Update(const plat::LinkPtr& link) override;
    // The banner, put at the front of effect_list so that it is drawn behind
    // everything else.
    static int Create();

private:
    std::vector<float> star_ = std::vector<float>(16);
};

class HurryUp : public eyecandy {
public:
    static constexpr int BAND_STEPS = 12;
    static constexpr int BLINK_FRAMES = 100;

    plat::Image image;  // "kipwren_hurryup.png", 640 x 48
    int recHeight = 0;  // half the band's height in 2-pixel steps
    int counter = 0;

    HurryUp();
    int Update(const plat::LinkPtr& link) override;
    // A band over the bottom bar at (0, 432).
    static int Create();
    // Closes the first band in effect_list at once; nothing without one.
    static int HautAll();
};

// The pictures of the three effects, loaded ahead of the level.
void PreloadPowerItemImages();

}  // namespace kw
