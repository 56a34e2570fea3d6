// Three small helpers of the classic game: RetroTable, the black box with a
// white border that rolls open and shut and clips the text drawn in it;
// RetroParticles, the still stars and dots strewn over the darkened field
// after the last level; DiscoEffect, a grid of randomly coloured squares laid
// over white text with shade blending, so that the letters flash.
#pragma once

#include <vector>

#include "platform/image.h"

namespace kw {

class RetroTable {
public:
    static constexpr int STEP = 16;  // pixels a frame, opening or closing

    int x = 0, y = 0;
    int width = 0, height = 0;  // full size; the height a multiple of 16
    int current_height = 0;     // the open part
    int y_counter = 0;          // how far the top edge has moved down while closing
    int close = 0;

    // A closed box that opens by itself; the height is rounded down to a
    // multiple of 16.
    static RetroTable Create(int x, int y, int width, int height);
    // One frame of opening or closing, then Draw.
    void Update();
    int IsFullyOpen() const { return !close && current_height == height ? 1 : 0; }
    int IsClosed() const { return current_height == 0 && close ? 1 : 0; }
    // Starts closing, but only once the box is fully open.
    void CloseTable();
    void Draw() const;
    // Clips drawing to the open part of the box (centred viewport); the
    // caller sets the viewport back to the whole screen.
    void SetMenuViewport() const;
};

class RetroParticles {
public:
    int x = 0, y = 0;
    int startype = 0;  // kind 0 to 5

    // One batch of six particles, one of each kind.
    static void AddParticle();
    // A particle of a kind at a random place (x even, 0 to 640; y even, 48
    // to 432).
    static RetroParticles Create(int kind);
    // Every particle, oldest first.
    static void DrawAll();
    // Removes every particle; the star pictures stay loaded.
    static void Clear();
    // The live particles.
    static const std::vector<RetroParticles>& Particles();
    void Draw();

    // The pictures (loaded by the first batch).
    static plat::Image star1_image;
    static plat::Image star2_image;
};

class DiscoEffect {
public:
    static constexpr int HOLD_FRAMES = 6;  // the colours change every sixth call

    int loop_counter = 0;
    int x = 0, y = 0;
    int cols = 0, rows = 0;
    int square = 0;
    std::vector<int> square_colors;  // 12-bit colours, row-major

    static DiscoEffect Create(int x, int y, int cols, int rows, int square);
    // Multiplies the grid of coloured squares over what is drawn, then
    // advances the clock.
    void Colorize();
    // The drawing colour from a 12-bit colour (4 bits a component).
    static void ConvertColor(int c);
};

// The classic layer's state back to the program's start: no stars, their
// pictures unloaded (tests; ResetGameState calls it).
void ResetClassicState();

}  // namespace kw
