/*
 * Rolls a box open and shut, scatters still particles and tints a grid of squares. Boxes and grids
 * are plain values that advance by one step whenever their holder calls Update or Colorize, while
 * the particles share one list for the whole program, which grows by six with each AddParticle
 * until Clear or ResetClassicState empties it.
 */
#include "classic/retroboxes.h"

#include "core/screen.h"
#include "platform/draw.h"
#include "platform/system.h"

namespace kw {

// ---- RetroTable -------------------------------------------------------------

RetroTable RetroTable::Create(int x0, int y0, int w, int h) {
    RetroTable t;
    t.x = x0;
    t.y = y0;
    t.width = w;
    // The height must be a multiple of STEP because IsFullyOpen tests for equality: 100 becomes
    // 96, reached after six updates, where 100 itself would be overshot at 112.
    t.height = h - h % STEP;
    return t;
}

void RetroTable::Update() {
    if (!close && current_height < height) current_height += STEP;
    if (close && current_height > 0) {
        current_height -= STEP;
        // Moving the top down by what the height loses keeps the bottom edge still: a 96 high box
        // is 80 high and 16 lower after one step.
        y_counter += STEP;
    }
    Draw();
}

void RetroTable::CloseTable() {
    // A request made while the box is still opening is dropped, not remembered, so the caller has
    // to ask again.
    if (IsFullyOpen()) close = 1;
}

void RetroTable::Draw() const {
    DrawStateScope restore;
    plat::SetColor(255, 255, 255);
    plat::DrawRect(float(x - 2), float(y + y_counter - 2), float(width + 4), float(current_height + 4));
    plat::SetColor(0, 0, 0);
    plat::DrawRect(float(x), float(y + y_counter), float(width), float(current_height));
}

void RetroTable::SetMenuViewport() const { ApplyCenteredViewport(x, y + y_counter, width, current_height); }

// ---- RetroParticles ---------------------------------------------------------

namespace {

std::vector<RetroParticles> particle_list;

struct ParticleLimit {
    int max_x, max_y;
};
constexpr ParticleLimit LIMITS[6] = {{630, 422}, {634, 426}, {638, 430}, {638, 430}, {638, 430}, {638, 430}};
constexpr int DOT_COLOURS[4][3] = {{252, 252, 252}, {84, 252, 252}, {84, 84, 252}, {0, 0, 168}};

}  // namespace

plat::Image RetroParticles::star1_image;
plat::Image RetroParticles::star2_image;

void RetroParticles::AddParticle() {
    if (!star1_image) star1_image = plat::LoadImage("incbin::retrostar1.png", plat::MASKEDIMAGE);
    if (!star2_image) star2_image = plat::LoadImage("incbin::retrostar2.png", plat::MASKEDIMAGE);
    for (int kind = 0; kind < 6; ++kind) particle_list.push_back(Create(kind));
}

RetroParticles RetroParticles::Create(int kind) {
    RetroParticles p;
    p.startype = kind;
    p.x = 2 * plat::Rand(0, 320);
    p.y = 2 * plat::Rand(24, 216);
    return p;
}

void RetroParticles::DrawAll() {
    for (RetroParticles& p : particle_list) p.Draw();
}

void RetroParticles::Clear() { particle_list.clear(); }

// With the pictures reset to null, the next AddParticle loads them again.
void ResetClassicState() {
    particle_list.clear();
    RetroParticles::star1_image.reset();
    RetroParticles::star2_image.reset();
}

const std::vector<RetroParticles>& RetroParticles::Particles() { return particle_list; }

// Drawn inside the viewport the ending gives the stars, so the state is put
// back by hand (a drawing-state scope would open the viewport again).
void RetroParticles::Draw() {
    if (startype < 0 || startype > 5) return;
    const ParticleLimit& limit = LIMITS[startype];
    // Create can place a particle right at the far edges, so it is pulled back here: a kind 0 star
    // at 640, 432 moves to 630, 422 and stays there.
    if (x > limit.max_x) x = limit.max_x;
    if (y > limit.max_y) y = limit.max_y;
    plat::SetScale(2, 2);
    if (startype == 0) {
        if (star1_image) plat::DrawImage(star1_image, float(x), float(y));
    } else if (startype == 1) {
        if (star2_image) plat::DrawImage(star2_image, float(x), float(y));
    } else {
        const int* c = DOT_COLOURS[startype - 2];
        plat::SetColor(c[0], c[1], c[2]);
        plat::DrawRect(float(x), float(y), 1, 1);
    }
    plat::SetColor(255, 255, 255);
    plat::SetScale(1, 1);
}

// ---- DiscoEffect ------------------------------------------------------------

DiscoEffect DiscoEffect::Create(int x0, int y0, int c, int r, int s) {
    DiscoEffect d;
    d.x = x0;
    d.y = y0;
    d.cols = c;
    d.rows = r;
    d.square = s;
    return d;
}

// Drawn inside the end box's viewport, which must keep clipping it: the
// state is put back by hand.
void DiscoEffect::Colorize() {
    plat::SetBlend(plat::Blend::Shade);
    const int count = cols * rows;
    // Sized on the first call only, so cols and rows must not grow afterwards. The zeros are
    // replaced at once if loop_counter starts at 0.
    if (square_colors.empty() && count > 0) square_colors.assign(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        // The value is always odd, so the blue part never falls below 17.
        if (loop_counter == 0) square_colors[std::size_t(i)] = 2 * plat::Rand(0, 2048) - 1;
        ConvertColor(square_colors[std::size_t(i)]);
        plat::DrawRect(float(x + (i % cols) * square), float(y + (i / cols) * square), float(square), float(square));
    }
    plat::SetBlend(plat::Blend::Alpha);
    plat::SetColor(255, 255, 255);
    if (loop_counter < HOLD_FRAMES - 1)
        ++loop_counter;
    else
        loop_counter = 0;
}

// Multiplying by 17 stretches 0..15 to 0..255: 2655 (hex A5F) gives 170, 85, 255.
void DiscoEffect::ConvertColor(int c) { plat::SetColor((c / 256) * 17, ((c & 240) / 16) * 17, (c & 15) * 17); }

}  // namespace kw
