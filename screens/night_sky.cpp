/*
 * Draws a night sky in which figures of sparkling points light up one after another, followed by
 * words written in lines of glitter. glitterplot runs one figure: it lights its points in turn and
 * plays their sparkle. Constellation owns the figures and drives everything from one counter,
 * which starts the figures, adds the letter lines, fades in a picture of the words and finally
 * swaps the lines for a glitter frame. update() both advances and draws, so it belongs in each
 * frame once; Shift() moves the whole scene up.
 */
#include "screens/night_sky.h"

#include "core/effects.h"
#include "platform/draw.h"
#include "platform/system.h"

namespace kw {

namespace {

// The sparkle of the figures, centred on each point; loaded once.
plat::Image FigureSparkle() {
    static plat::Image image;
    // The test is on the image itself, so a failed load is tried again at the next call.
    if (!image) {
        image = plat::LoadAnimImage("incbin::kipwren_eyecandy_1.png", 16, 16, 0, 4);
        if (image) plat::MidHandleImage(image);
    }
    return image;
}

// The 49 lines of the hollow letters T, H, E, E, N, D: x, y, w, h.
constexpr std::array<std::array<int, 4>, Constellation::SEGMENTS> kSegments = {{
    {189, 209, 39, 1}, {228, 209, 1, 30}, {215, 239, 13, 1}, {215, 239, 1, 28}, {202, 267, 13, 1},
    {202, 239, 1, 28}, {189, 239, 13, 1}, {189, 209, 1, 30}, {231, 209, 13, 1}, {244, 209, 1, 16},
    {244, 225, 14, 1}, {258, 209, 1, 16}, {258, 209, 13, 1}, {271, 209, 1, 58}, {258, 267, 13, 1},
    {258, 254, 1, 13}, {244, 254, 14, 1}, {244, 254, 1, 13}, {231, 267, 13, 1}, {231, 209, 1, 58},
    {274, 209, 40, 1}, {314, 209, 1, 45}, {287, 254, 27, 1}, {287, 239, 1, 15}, {287, 239, 14, 1},
    {314, 254, 1, 13}, {274, 267, 40, 1}, {274, 209, 1, 58}, {347, 209, 40, 1}, {387, 209, 1, 45},
    {360, 254, 27, 1}, {360, 239, 1, 15}, {360, 239, 14, 1}, {387, 254, 1, 13}, {347, 267, 40, 1},
    {347, 209, 1, 58}, {390, 209, 40, 1}, {430, 209, 1, 58}, {417, 267, 13, 1}, {417, 239, 1, 28},
    {403, 239, 14, 1}, {403, 239, 1, 28}, {390, 267, 13, 1}, {390, 209, 1, 58}, {432, 209, 40, 1},
    {472, 209, 1, 58}, {432, 267, 40, 1}, {432, 209, 1, 58}, {445, 240, 14, 1},
}};

}  // namespace

// ---- glitterplot --------------------------------------------------------------

std::unique_ptr<glitterplot> glitterplot::Create(const std::vector<int>& xs, const std::vector<int>& ys, int rate,
                                                 int x_shift, int y_shift, int skips) {
    // The loop below reads both lists by the same index, so they must be equally long.
    if (xs.size() != ys.size()) plat::RuntimeError("uneven deminsions");
    auto g = std::make_unique<glitterplot>();
    g->image = FigureSparkle();
    g->sparklecreatecouterrate = rate;
    g->x_shift = x_shift;
    g->y_shift = y_shift;
    // With 0, every index times skips would be point 0, and the other points would stay dark.
    g->skips = skips < 1 ? 1 : skips;
    for (std::size_t i = 0; i < xs.size(); ++i) g->plots.push_back({xs[i], ys[i], 0});
    return g;
}

// After a lighting the counter runs from 0 up to the rate before the next one, so a rate of 3
// lights points on every fourth call. Each such call makes up to n attempts.
void glitterplot::Update(int n) {
    const int count = int(plots.size());
    if (count == 0) return;
    if (sparklecreatecounter >= sparklecreatecouterrate) {
        for (int k = 0; k < n; ++k) {
            // skips spreads the lighting around the figure: 24 points with skips of 7 light in the
            // order 0, 7, 14, 21, 4. As 7 and 24 share no divisor, all points get their turn.
            auto& p = plots[std::size_t((index * skips) % count)];
            // A point still sparkling waits: the lighting stays on it.
            if (p[ANIM] == 0) {
                p[ANIM] = 1;
                ++index;
            }
            if (index >= count * skips) index = 0;
        }
        sparklecreatecounter = 0;
    } else {
        ++sparklecreatecounter;
    }
    for (auto& p : plots) {
        if (p[ANIM] < 1) continue;
        // 0 means dark and 1 to 15 is the age of the sparkle. Divided by 5, the age stays within
        // frames 0 to 3, the four frames loaded.
        p[ANIM] = p[ANIM] < 15 ? p[ANIM] + 1 : 0;
        plat::DrawImage(image, float(x_shift + p[ARR_X]), float(y_shift + p[ARR_Y]), p[ANIM] / 5);
    }
}

// ---- Constellation ------------------------------------------------------------

std::array<int, 4> Constellation::Segment(int n) {
    if (n < 1 || n > SEGMENTS) return {0, 0, 0, 0};
    return kSegments[std::size_t(n - 1)];
}

Constellation::Constellation() {
    // The first two figures use the same two points and differ only in their shifts: the point
    // (90, 203) shows at (73, 204) in one and at (84, 195) in the other.
    stars[0] = glitterplot::Create({90, 99}, {203, 209}, 3, -17, 1, 1);
    stars[1] = glitterplot::Create({90, 99}, {203, 209}, 3, -6, -8, 1);
    stars[2] = glitterplot::Create({121, 128, 128, 119, 111, 118}, {212, 220, 229, 228, 222, 219}, 2, -16, 0, 1);
    stars[3] = glitterplot::Create({119, 111, 101, 88, 76, 66, 56, 48, 40, 38, 38, 40, 47, 55, 66, 76, 86, 96, 108, 118,
                                    126, 133, 139, 142},
                                   {283, 287, 289, 290, 288, 284, 277, 268, 257, 246, 232, 218, 208, 197, 190, 186, 184,
                                    185, 186, 192, 198, 205, 215, 226},
                                   1, -16, 0, 7);
    stars[4] = glitterplot::Create({164, 172, 173, 170, 163, 151, 135, 128, 127, 131, 139, 150},
                                   {228, 237, 251, 266, 277, 287, 288, 279, 265, 251, 238, 229}, 1, -16, 0, 1);
    stars[5] = glitterplot::Create({99, 89, 74, 61, 51, 42, 36, 36}, {300, 311, 310, 304, 297, 287, 277, 266}, 1, -16,
                                   0, 1);
    theend = plat::LoadImage("incbin::theend.png");
}

void Constellation::CreateGlitter(int x, int y, int w, int h) {
    // Cells every SPACING pixels, w div 8 + 1 across and h div 8 + 1 down,
    // centred on the line.
    glitter.push_back(glitterNEW::Make(x - 4, y - 4, w, h, RATE, SPACING));
}

void Constellation::update() {
    if (counter < DONE_AT) ++counter;
    if (counter >= 652) {
        // The words come in from alpha 0 at count 652, reaching 0.5 at 702. They are drawn before
        // the tint and half scale set below, which are meant for the sparkles.
        if (counter < DONE_AT) plat::SetAlpha(float(counter - 652) / 100.0f);
        plat::DrawImage(theend, 183.0f, float(y + 203), 0);
        plat::SetAlpha(1.0f);
    }
    if (counter == DONE_AT && !done) {
        // The words take the glitter's place inside a glitter frame.
        glitter.clear();
        glitter_dropped = true;
        glitterNEW::Create(170, 191, 302, 1, 1, 8);
        glitterNEW::Create(472, 191, 1, 81, 2, 8);
        glitterNEW::Create(170, 272, 302, 1, 1, 8);
        glitterNEW::Create(170, 191, 1, 81, 2, 8);
        done = 1;
    }
    plat::SetColor(200, 255, 255);
    plat::SetScale(0.5f, 0.5f);
    stars[0]->Update(1);
    if (counter > 20) stars[1]->Update(1);
    if (counter > 40) stars[2]->Update(1);
    if (counter > 150) stars[4]->Update(2);
    if (counter > 170) stars[3]->Update(3);
    if (counter > 190) stars[5]->Update(1);
    // One line is added every 8 counts, at 211, 219 and so on to 595. That makes exactly 49, one
    // for each entry of the segment table. The index is raised first because Segment() counts from
    // 1.
    if (counter > 210 && (counter - 210) % 8 == 1 && counter <= 602) {
        ++theend_stars_index;
        const auto s = Segment(theend_stars_index);
        CreateGlitter(s[0], s[1], s[2], s[3]);
    }
    if (!glitter_dropped)
        for (auto& field : glitter) field->Update(nullptr);
    plat::SetScale(1.0f, 1.0f);
    plat::SetColor(255, 255, 255);
}

// The figures, the words and the glitter keep separate offsets, so all three must move by the same
// pixel. The glitter is reached through effect_list, and every glitterNEW found there is moved.
void Constellation::Shift() {
    for (auto& s : stars) s->y_shift -= 1;
    y -= 1;
    effect_list.Each<glitterNEW>([](glitterNEW& g, const plat::LinkPtr&) { g.y -= 1.0f; });
}

}  // namespace kw
