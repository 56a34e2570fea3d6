// The pictures the build made, as the art tests read them.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/raster.h"

namespace kwtest {

// A built picture from the asset folder; one that cannot be read fails the
// test and comes back empty.
plat::Pixmap LoadBuiltPicture(const std::string& name);

inline int Alpha(plat::Pixel p) { return int(p >> 24); }

// Pure magenta, the mask colour of old picture files, in any strength.
bool IsMaskColour(plat::Pixel p);

// How the game loads a picture: frames of cell_w x cell_h in one row;
// `opaque` when it is drawn over nothing and must cover its whole box.
struct PictureShape {
    std::string name;
    int cell_w, cell_h, frames;
    bool opaque;
};

// The picture has its cells, no mask colour and ink in every frame, and an
// opaque one covers its box.
void ExpectCellsNoMaskAndInk(const PictureShape& shape);

// A test's name from a picture's file name ("kipwren_stand.png" gives
// "kipwren_stand").
std::string PictureCaseName(const ::testing::TestParamInfo<PictureShape>& info);

}  // namespace kwtest
