// The effect list and the base classes of what lives in it.
#pragma once

#include <string>

#include "platform/image.h"
#include "platform/objlist.h"

namespace kw {

// The live objects of the current screen: effects, transitions, the hero and
// a few other per-frame objects.
extern plat::ObjList effect_list;

// Base of the visual effects. Update advances one frame, draws, and removes
// the object through its own link when it is over.
class eyecandy : public plat::Object {
public:
    float x = 0;
    float y = 0;
    int direction = 0;
    virtual int Update(const plat::LinkPtr& link) = 0;
};

// The per-frame walk over every eyecandy in effect_list.
void UpdateEffects();

// Removes an object through its own link; a missing link (an effect updated
// directly, outside any list) is left alone.
inline void RemoveThrough(const plat::LinkPtr& link) {
    if (link) link->Remove();
}

// The effect pictures, loaded once from the embedded assets and then shared by
// every object that shows them, so that making an effect never decodes a PNG.
// "incbin::" + name as a strip of `count` cells of cell_w x cell_h (count 0:
// the whole picture as one frame). nullptr while the asset does not exist.
plat::Image SharedImage(const std::string& name, int cell_w = 0, int cell_h = 0, int count = 0);

// The effect pictures and how they are cut.
struct EffectPicture {
    const char* name;
    int cell_w, cell_h, count;
};
inline constexpr EffectPicture SPARKLE_STRIP{"kipwren_eyecandy_1.png", 16, 16, 4};
inline constexpr EffectPicture FLAME_PICTURE{"kipwren_eyecandy_3.png", 0, 0, 0};
inline constexpr EffectPicture DROP_STRIP{"kipwren_eyecandy_4.png", 16, 16, 4};
inline constexpr EffectPicture RING_STAR_STRIP{"kipwren_eyecandy_5.png", 8, 8, 4};
inline constexpr EffectPicture FIRE_CIRCLE_STRIP{"kipwren_firecircle.png", 64, 64, 4};
inline constexpr EffectPicture ACID_CIRCLE_STRIP{"kipwren_acidcircle.png", 64, 64, 4};
inline constexpr EffectPicture GLARE_STAR_PICTURE{"star.png", 0, 0, 0};
inline constexpr EffectPicture CURSOR_STRIP{"cursor.png", 16, 16, 2};
inline plat::Image SharedImage(const EffectPicture& picture) {
    return SharedImage(picture.name, picture.cell_w, picture.cell_h, picture.count);
}
// The shared picture with its handle set: centred, or at (hx, hy).
plat::Image SharedImageWithHandle(const EffectPicture& picture, float hx = -1, float hy = -1);
// Loads the pictures of every effect of the level ahead of time.
void PreloadEffectImages();
// Forgets the loaded pictures (tests that change the registered assets).
void ResetSharedImages();

// Draws one frame of an image; nothing for a missing image or a frame it does
// not have.
void DrawImageFrame(const plat::Image& image, float x, float y, int frame);

// Sine and cosine of an angle in degrees.
double SinDeg(double degrees);
double CosDeg(double degrees);

}  // namespace kw
