// Painterly passes over a whole picture, for the large pictures (the boss,
// story scenes): volume shading from the silhouette, rim light, outer glow,
// blur and a noise warp. Each works on the ink of the picture it is given
// (a scene applies it to its current layer), "ink" meaning alpha of 128 or
// more.
#pragma once

#include <vector>

#include "art_common.h"

namespace kwtools::art {

// Euclidean distance of every pixel to the nearest pixel that is not ink
// (0 outside the ink); with outside set, to the nearest ink pixel instead
// (0 on the ink). Pixels beyond the picture's border count as not ink.
std::vector<float> InkDistance(const Image& img, bool outside);

struct LightSettings {
    std::vector<Rgba> ramp;  // darkest first, at least one colour
    double lx = -1, ly = -1;  // the direction the light comes from (screen axes)
    double radius = 8;       // how far in from the edge the surface curves
    double bias = 0;         // shifts the whole result along the ramp (-1..1)
    double contrast = 1;     // spread of the shading around the middle
    bool dither = false;
};
// Recolours every ink pixel from the ramp as the surface of a rounded volume
// whose edge falls away over `radius` pixels, lit from (lx, ly) and a little
// from the front. A flat middle takes the ramp's middle (moved by bias);
// edges facing the light are lighter, edges turned away darker. Alpha stays.
void LightInk(Image& img, const LightSettings& s);

// Lays colour c over the ink pixels that lie within `width` pixels of the
// edge on the side facing (dx, dy): the rim light of a light behind the shape.
void RimInk(Image& img, double dx, double dy, double width, Rgba c);

// A soft halo of colour c outside the ink, fading to nothing at `radius`
// pixels, at most `strength` opaque (0..1); laid under what is there.
void GlowInk(Image& img, Rgba c, double radius, double strength);

// Box blur of the whole picture (three passes, premultiplied), radius in
// pixels; 0 leaves it unchanged.
void BlurImage(Image& img, int radius);

// Moves every pixel by a smooth noise field: up to ax and ay pixels, noise
// cells of `cell` pixels, a seed, and a phase that scrolls the field upward
// (so successive frames of a flame flicker and rise).
void WarpImage(Image& img, double ax, double ay, double cell, unsigned seed, double phase);

// Clears the pixels where smooth noise (cells of `cell` pixels) falls below
// `amount` (0 keeps everything, 1 clears everything): a picture crumbling,
// melting or burning away in patches.
void DissolveImage(Image& img, double cell, unsigned seed, double amount);

// A gradient map: every pixel with ink takes the ramp entry its luminance
// picks, luminance lo..hi spread over the whole ramp; alpha stays. The
// picture keeps its light and shade in the ramp's colours.
void ToneMap(Image& img, const std::vector<Rgba>& ramp, double lo, double hi, bool dither);

// Lays the source cell (sx, sy, sw, sh) over img at (dx, dy) scaled by s,
// each destination pixel the average of 4 x 4 samples (so a picture made
// smaller keeps its shapes without jagged steps).
void DrawScaled(Image& img, const Image& src, int sx, int sy, int sw, int sh, double dx, double dy, double s, float opacity);

// Smooth value noise in 0..1 (two octaves), the same as the scene's noise fill.
double ValueNoise(double x, double y, unsigned seed);

}  // namespace kwtools::art
