// The night sky of the ending: six star figures lit point by point with small
// sparkles (together Kip's outline, left of the centre), then THE END written
// segment by segment in glitter and replaced by its picture inside a glitter
// frame; the whole sky can then scroll up to make room for the credits.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/image.h"
#include "play/glitter.h"

namespace kw {

// One star figure: points lit in turn, each showing a 15-frame sparkle.
class glitterplot {
public:
    static constexpr int ARR_X = 0;
    static constexpr int ARR_Y = 1;
    static constexpr int ANIM = 2;

    int y_shift = 0;
    int x_shift = 0;
    std::vector<std::array<int, 3>> plots;  // x, y, animation counter (0 dark)
    int index = 0;                          // lighting position
    plat::Image image;                      // the sparkle strip, handle at its centre
    int sparklecreatecounter = 0;
    int sparklecreatecouterrate = 0;  // frames between lightings, less one
    int skips = 1;                    // stride through the points

    // "uneven deminsions" (a runtime error) when the arrays differ in length.
    static std::unique_ptr<glitterplot> Create(const std::vector<int>& xs, const std::vector<int>& ys, int rate,
                                               int x_shift, int y_shift, int skips);
    // One frame: n lightings when a turn has come, then every lit point.
    void Update(int n);
};

class Constellation {
public:
    static constexpr int SPACING = 8;
    static constexpr int RATE = 2;
    static constexpr int SEGMENTS = 49;
    static constexpr int DONE_AT = 752;

    int y = 0;        // vertical shift of THE END (Shift moves it)
    int counter = 0;  // frames of update, up to 752, then held
    std::array<std::unique_ptr<glitterplot>, 6> stars;
    int theend_stars_index = 0;  // THE END segments made so far
    std::vector<std::shared_ptr<glitterNEW>> glitter;
    bool glitter_dropped = false;
    int done = 0;
    plat::Image theend;

    Constellation();
    // One frame of the sky (the ending calls it from its credits counter 25 on).
    void update();
    // A segment of THE END: a glitter field of one line of the letters.
    void CreateGlitter(int x, int y, int w, int h);
    // The sky up one pixel: figures, THE END and its glitter frame.
    void Shift();

    // A THE END segment, n 1..49: x, y, w, h.
    static std::array<int, 4> Segment(int n);
};

}  // namespace kw
