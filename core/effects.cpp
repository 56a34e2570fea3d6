/*
 * Holds the list of live effects and a cache of their pictures. An effect asks SharedImage for its
 * picture, which is loaded on the first request and handed out from the cache afterwards, and
 * UpdateEffects then runs the effects once per frame.
 */
#include "core/effects.h"

#include <cmath>
#include <vector>

#include "platform/draw.h"

namespace kw {

plat::ObjList effect_list;

void UpdateEffects() {
    // The walk has already stepped past an object when its Update runs, so an
    // effect may remove itself or add new ones; an effect added while the
    // last object runs waits for the next frame.
    effect_list.Each<eyecandy>([](eyecandy& effect, const plat::LinkPtr& link) { effect.Update(link); });
}

namespace {

struct SharedImageEntry {
    std::string name;
    int cell_w, cell_h, count;
    plat::Image image;
};

// A static inside the function is built on first use, so an object constructed before main can
// already ask for a picture.
std::vector<SharedImageEntry>& SharedImages() {
    static std::vector<SharedImageEntry> entries;
    return entries;
}

}  // namespace

// The cut is part of the key: one file asked for with another cell size or count is loaded as a
// separate entry. A failed load is not stored, so the next request tries again.
plat::Image SharedImage(const std::string& name, int cell_w, int cell_h, int count) {
    auto& entries = SharedImages();
    for (const auto& e : entries)
        if (e.cell_w == cell_w && e.cell_h == cell_h && e.count == count && e.name == name) return e.image;
    const std::string url = "incbin::" + name;
    plat::Image image = count > 0 ? plat::LoadAnimImage(url, cell_w, cell_h, 0, count) : plat::LoadImage(url);
    if (image) entries.push_back({name, cell_w, cell_h, count, image});
    return image;
}

// The handle is set on the shared picture itself, so the latest call decides it for everyone who
// shows that picture. A negative hx centres it, whatever hy is.
plat::Image SharedImageWithHandle(const EffectPicture& picture, float hx, float hy) {
    plat::Image img = SharedImage(picture);
    if (img) {
        if (hx < 0) plat::MidHandleImage(img);
        else plat::SetImageHandle(img, hx, hy);
    }
    return img;
}

void PreloadEffectImages() {
    for (const EffectPicture& picture : {SPARKLE_STRIP, FLAME_PICTURE, DROP_STRIP, RING_STAR_STRIP, FIRE_CIRCLE_STRIP,
                                        ACID_CIRCLE_STRIP, GLARE_STAR_PICTURE, CURSOR_STRIP})
        SharedImage(picture);
}

void ResetSharedImages() { SharedImages().clear(); }

void DrawImageFrame(const plat::Image& image, float x, float y, int frame) {
    if (!image || frame < 0 || frame >= int(image->frames.size())) return;
    plat::DrawImage(image, x, y, frame);
}

double SinDeg(double degrees) { return std::sin(degrees * (M_PI / 180.0)); }
double CosDeg(double degrees) { return std::cos(degrees * (M_PI / 180.0)); }

}  // namespace kw
