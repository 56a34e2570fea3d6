/*
 * Runs three sparkle effects that stay in effect_list until their stop field is set. The Destroy
 * functions only set that field; the object takes itself out in a later Update, where its link is
 * at hand. glitterNEW first lets its lit sparkles finish, Shiny goes at once without drawing, and
 * glareeffect draws one last time. Their pictures come from per-object counters that each Update
 * moves on, so their speed follows the number of updates.
 */
#include "play/glitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/draw.h"
#include "platform/system.h"

namespace kw {

namespace {

// Stops one object of family T: the first in the list, or the last.
template <class T>
void StopOne(int last) {
    // New objects are added at the end of the list, so the first match is the oldest and the last
    // match the newest. With no match nothing happens.
    T* chosen = nullptr;
    effect_list.Each<T>([&](T& object, const plat::LinkPtr&) {
        if (!chosen || last != 0) chosen = &object;
    });
    if (chosen) chosen->stop = 1;
}

template <class T>
void StopAll() {
    effect_list.Each<T>([](T& object, const plat::LinkPtr&) { object.stop = 1; });
}

}  // namespace

// ---- glitterNEW ---------------------------------------------------------------

glitterNEW::glitterNEW() : image(SharedImage(SPARKLE_STRIP)) {}

std::shared_ptr<glitterNEW> glitterNEW::Make(int x, int y, int width, int height, int rate, int space) {
    auto e = std::make_shared<glitterNEW>();
    e->x = float(x);
    e->y = float(y);
    // A spacing below 1 would divide by zero; the game always passes 4 or more.
    e->sparklespace = space < 1 ? 1 : space;
    // Counts lattice points, not gaps: a width of 40 at spacing 16 gives 40 / 16 + 1 = 3 points,
    // at 0, 16 and 32.
    e->width = width / e->sparklespace + 1;
    e->height = height / e->sparklespace + 1;
    // A negative size could give zero or fewer points. At least one is needed, as Update divides
    // by width and the container is sized from both.
    if (e->width < 1) e->width = 1;
    if (e->height < 1) e->height = 1;
    e->sparklecreatecouterrate = rate;
    e->glitter_container.assign(std::size_t(e->width) * e->height, 0);
    return e;
}

int glitterNEW::Create(int x, int y, int width, int height, int rate, int space) {
    effect_list.AddLast(Make(x, y, width, height, rate, space));
    return 0;
}

int glitterNEW::Destroy(int last) {
    StopOne<glitterNEW>(last);
    return 0;
}

int glitterNEW::DestroyAll() {
    StopAll<glitterNEW>();
    return 0;
}

int glitterNEW::CreateSparkle(int column, int row) {
    const int points = width * height;
    // The bounds are tested before Age is called, so a point off the lattice counts as taken and
    // is never used as an index.
    auto taken = [&](int c, int r) { return c < 0 || c >= width || r < 0 || r >= height || Age(c, r) != 0; };
    int draws = 0;
    // The number of draws is limited because a full field would otherwise keep this loop running
    // for ever.
    while (taken(column, row) && draws < points) {
        column = plat::Rand(0, width - 1);
        row = plat::Rand(0, height - 1);
        ++draws;
    }
    if (draws < points) Age(column, row) = 1;
    return 0;
}

int glitterNEW::IsEmpty() const {
    for (int age : glitter_container)
        if (age != 0) return 0;
    return 1;
}

int glitterNEW::Update(const plat::LinkPtr& link) {
    if (!stop) {
        // With a rate of 3, three updates count up and the fourth lights a sparkle.
        if (sparklecreatecounter >= sparklecreatecouterrate) {
            const int row = plat::Rand(0, height - 1);
            const int column = plat::Rand(0, width - 1);
            CreateSparkle(column, row);
            sparklecreatecounter = 0;
        } else {
            ++sparklecreatecounter;
        }
    }
    plat::SetAlpha(0.75f);
    const int points = width * height;
    for (index = 0; index < points; ++index) {
        int& age = glitter_container[std::size_t(index)];
        if (age < 1) continue;
        arrayX = index % width;
        arrayY = index / width;
        // A new sparkle starts at age 1 and is moved on in the same update. Ages 2 to 4 show frame
        // 0, 5 to 9 frame 1, 10 to 14 frame 2, and 15 frame 3. After that the age returns to 0,
        // which draws frame 0 once more and frees the point.
        age = age < 15 ? age + 1 : 0;
        DrawImageFrame(image, x + float(arrayX * sparklespace), y + float(arrayY * sparklespace), age / 5);
    }
    plat::SetAlpha(1.0f);
    // The link is used only here, which is why a field that is never stopped can run without one.
    if (stop && IsEmpty()) RemoveThrough(link);
    return 0;
}

// ---- Shiny --------------------------------------------------------------------

int Shiny::Update(const plat::LinkPtr& link) {
    if (stop) {
        RemoveThrough(link);
        return 0;
    }
    DrawGlow();
    plat::SetLineWidth(3);
    DrawLines(counter, 0);
    // The other eight rays run half a cycle apart from the first eight: at counter 40 they are at
    // (40 + 32) % 64 = 8.
    DrawLines((counter + 32) % 64, 1);
    // Line width and alpha are put back by hand, so that later drawing does not inherit them.
    plat::SetLineWidth(1);
    plat::SetAlpha(1.0f);
    if (++counter == 64) counter = 0;
    return 0;
}

void Shiny::DrawFlash(float strength, int inset) {
    // The pulse rises from 0 to 32 and falls again: counters 16 and 48 both give 16, half
    // strength.
    const float pulse = counter < 32 ? float(counter) : float(64 - counter);
    plat::SetAlpha(strength * pulse / 32.0f);
    const float r = float(64 - inset);
    plat::DrawOval(x - r, y - r, float(128 - 2 * inset), float(128 - 2 * inset));
}

void Shiny::DrawGlow() {
    // Nine flashes, each smaller and stronger, in one pass (the same picture
    // as DrawFlash for each in turn).
    plat::OvalLayer flashes[9];
    const float pulse = counter < 32 ? float(counter) : float(64 - counter);
    for (int i = 0; i <= 8; ++i) {
        const float strength = float(i + 1) / 30.0f;
        const int inset = 4 * i;
        const float r = float(64 - inset);
        // These formulas must stay in step with DrawFlash. The last flash, i = 8, has inset 32, so
        // a radius of 32 and strength 9 / 30. The discs share one centre, so they overlap most
        // there and the glow is strongest in the middle.
        flashes[i] = {x - r, y - r, float(128 - 2 * inset), float(128 - 2 * inset), strength * pulse / 32.0f};
    }
    plat::DrawOvals(flashes, 9);
}

void Shiny::DrawLines(int p, int first) {
    float a;
    if (p < 24) a = float(p) / 24.0f;
    else if (p >= 40) a = float(56 - p) / 16.0f;
    else a = 1.0f;
    plat::SetAlpha(a);
    for (int k = first; k <= 15; k += 2) {
        // Sixteen directions 22.5 degrees apart, counted from straight up; the step of 2 leaves
        // every other one to the second call.
        const double angle = 22.5 * k;
        const double s = SinDeg(angle), c = CosDeg(angle);
        // The dash is 8 pixels long and moves inwards by one pixel per phase: from 64 to 56 pixels
        // out at phase 0, from 40 to 32 at phase 24.
        plat::DrawLine(float(x - s * (64 - p)), float(y - c * (64 - p)), float(x - s * (56 - p)),
                       float(y - c * (56 - p)));
    }
}

int Shiny::Create(int x, int y) {
    auto e = std::make_shared<Shiny>();
    e->x = float(x);
    e->y = float(y);
    effect_list.AddLast(e);
    return 0;
}

int Shiny::Destroy() {
    StopAll<Shiny>();
    return 0;
}

// ---- glareeffect --------------------------------------------------------------

glareeffect::glareeffect() : image(SharedImage(GLARE_STAR_PICTURE)) {}

int glareeffect::Create(int x, int y, const std::vector<int>& cornersx, const std::vector<int>& cornersy, int count,
                        float rate, float spacing) {
    if (cornersx.size() != cornersy.size()) plat::RuntimeError("uneven dimensions for glareeffect");
    auto e = std::make_shared<glareeffect>();
    e->x = float(x);
    e->y = float(y);
    e->noofobjects = count;
    e->rate = rate;
    e->spacing = spacing;
    const int corners = int(cornersx.size());
    int length = 0;
    // Adds up the steps along the longer axis of each side. The loop below adds exactly that many
    // points, so length equals the size of both point lists, and Update relies on this when it
    // indexes them.
    for (int i = 0; i + 1 < corners; ++i)
        length += std::max(std::abs(cornersx[i + 1] - cornersx[i]), std::abs(cornersy[i + 1] - cornersy[i]));
    e->length = length;
    e->polygonx.reserve(std::size_t(length));
    e->polygony.reserve(std::size_t(length));
    for (int i = 0; i + 1 < corners; ++i) {
        const int cx = cornersx[i], cy = cornersy[i];
        // The extent is measured from 0, so Update centres outlines whose coordinates start at 0.
        e->width = std::max(e->width, cx);
        e->height = std::max(e->height, cy);
        const int dx = cornersx[i + 1] - cx, dy = cornersy[i + 1] - cy;
        const int n = std::max(std::abs(dx), std::abs(dy));
        if (n == 0) continue;  // a repeated corner adds no points
        double sx, sy;
        if (std::abs(dx) >= std::abs(dy)) {
            sx = dx > 0 ? 1.0 : -1.0;
            sy = double(dy) / double(std::abs(dx));
        } else {
            sy = dy > 0 ? 1.0 : -1.0;
            sx = double(dx) / double(std::abs(dy));
        }
        // The end corner is left out, because the next side begins with it. From (0, 0) to (10, 4)
        // there are 10 points with sy = 0.4, and k = 3 gives (3, 1).
        for (int k = 0; k < n; ++k) {
            e->polygonx.push_back(int(std::trunc(cx + k * sx)));
            e->polygony.push_back(int(std::trunc(cy + k * sy)));
        }
    }
    effect_list.AddLast(e);
    return 0;
}

int glareeffect::Update(const plat::LinkPtr& link) {
    poscounter += rate;
    if (poscounter > float(length - 1)) poscounter = 0;
    // The outline grows by 0.03 per update until it reaches full size; from 0 that takes 34
    // updates.
    if (spacing < 1) spacing += 0.03f;
    if (image) plat::MidHandleImage(image);
    if (length > 0 && noofobjects > 0) {
        // With length 100 and 3 stars the gap is 33. At poscounter 5 they stand at 38, 71 and 104,
        // and the last wraps to 4.
        const int gap = length / noofobjects;
        for (int k = 1; k <= noofobjects; ++k) {
            poscountercontainer = float(gap * k) + poscounter;
            if (poscountercontainer > float(length - 1)) poscountercontainer -= float(length);
            // A position between length - 1 and length wraps to a small negative fraction, which
            // the cast turns into point 0.
            const int j = int(poscountercontainer);
            if (j < 0 || j >= length) continue;
            // Half the extent is scaled by spacing as well, which keeps the outline's middle on
            // (x, y) while it grows.
            DrawImageFrame(image, float(polygonx[std::size_t(j)]) * spacing + x - float(width / 2) * spacing,
                           float(polygony[std::size_t(j)]) * spacing + y - float(height / 2) * spacing, 0);
        }
    }
    if (stop) RemoveThrough(link);
    return 0;
}

int glareeffect::Destroy(int last) {
    StopOne<glareeffect>(last);
    return 0;
}

int glareeffect::DestroyAll() {
    StopAll<glareeffect>();
    return 0;
}

}  // namespace kw
