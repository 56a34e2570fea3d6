// Level play's power-item capture and hurry-up banner, as the hero uses them.
// Level play owns capturestar and HurryUp and defines these two calls:
//   CaptureStarCreate(x, y, direction)  ->  capturestar::Create(x, y, direction)
//   HurryUpHautAll()                    ->  HurryUp::HautAll()
// A program linked without level play gets do-nothing stand-ins.
#pragma once

namespace kw {

// The captured hero's figure carried to the middle of the screen, from the
// item cell's top-left corner, facing `direction`.
int CaptureStarCreate(int x, int y, int direction);
// Closes the first HURRY UP banner in effect_list at once.
int HurryUpHautAll();

}  // namespace kw
