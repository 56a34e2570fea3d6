// Planets for scenes.
//
// A globe wraps a flat map (longitude across, latitude down, as an
// equirectangular projection) round a sphere seen from the front, turned by
// a longitude and tilted toward the viewer, and shades it in pixel-art
// fashion: each map colour that belongs to a ramp of the palette moves up or
// down its own ramp with the light (from the top left, ordered dither at the
// steps), so the shading keeps the ramps' hue shifts; colours of glowing
// ramps keep their shade, others are darkened by a factor.
#pragma once

#include <string>
#include <vector>

#include "art_common.h"
#include "palette.h"

namespace kwtools::art {

struct GlobeView {
    double cx = 0, cy = 0, r = 1;  // the disc on the picture
    double lon = 0;                // longitude at the centre of the disc, degrees
    double tilt = 0;               // degrees the north pole leans toward the viewer
    int pixel = 1;                 // size of one shaded block (2 for big, blocky pixels)
    bool rim = false;              // a back-light rim on the dark limb
    bool flat = false;             // no shading at all
    bool shadow = false;           // the dark side is also laid over with shadow_colour
    Rgba shadow_colour{};
};

// The ramps a globe shades along, and which of them glow (keep their shade).
class GlobeShades {
public:
    explicit GlobeShades(const Palette& pal);
    void SetGlow(const Ramp& ramp) { glow_.push_back(&ramp); }
    // The colour lit by a light step (-3 dark .. +1 highlight).
    Rgba Shade(Rgba c, int step) const;

private:
    struct Entry {
        const Ramp* ramp;
        int index;
    };
    bool Find(Rgba c, Entry& e) const;
    std::vector<const Ramp*> ramps_;  // longest first, so shared colours shade along the fuller ramp
    std::vector<const Ramp*> glow_;
};

// The light step of a point of the disc (nx, ny from -1 to 1, y down), with
// dither threshold t in (0, 1).
int GlobeLightStep(double nx, double ny, double t);

// Lays the globe made from `map` onto `canvas` at the given opacity.
void ProjectGlobe(const Image& map, Image& canvas, const GlobeView& view, const GlobeShades& shades,
                  float opacity);

}  // namespace kwtools::art
