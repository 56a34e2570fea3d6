#include "play/blast.h"

#include <cmath>
#include <memory>

#include "core/power.h"
#include "platform/draw.h"
#include "play/boss_api.h"
#include "play/levelgrid.h"

namespace kw {

int BigBoom::Create(int x, int y) {
    auto b = std::make_shared<BigBoom>();
    // One strip for every blast, loaded by the first.
    b->boom_image = SharedImageWithHandle({"boom.png", 172, 172, 7});
    b->x = float(x);
    b->y = float(y);
    effect_list.AddLast(b);
    return 0;
}

int BigBoom::HitsTarget(int px, int py) {
    return counter < HURT_FRAMES && InEllipse(x, y, float(RADIUS), float(RADIUS), float(px), float(py)) ? 1 : 0;
}

int BigBoom::DestroyZone() {
    const int centre_col = int(std::trunc(x / 16)), centre_row = int(std::trunc(y / 16));
    for (int dc = -5; dc <= 5; ++dc) {
        for (int dr = -5; dr <= 5; ++dr) {
            const int col = centre_col + dc, row = centre_row + dr;
            // Only the playable field; the border walls always stand.
            if (!(row > 3 && row < 26 && col > 0 && col < 39)) continue;
            // Each cell is tested at its top-left corner.
            if (level_grid[col][row][0] == "2" && HitsTarget(col * 16, row * 16)) {
                level_grid[col][row][0].assign(1, '0');  // "0"; GCC 12 warns falsely on the literal here
                RetileAround(col, row, "2");
            }
            if (level_grid[col][row][0] == "Ia" && HitsTarget(col * 16, row * 16)) DestroyAttackItem(col, row);
        }
    }
    return 0;
}

void BigBoom::Advance(const plat::LinkPtr& link, bool draw) {
    if (counter < LIFE) {
        if (counter == 0) DestroyZone();
        // 7 pictures, 5 frames each.
        if (draw) DrawImageFrame(boom_image, x, y, counter / SPEED);
        counter += 1;
    } else {
        RemoveThrough(link);
    }
}

void BigBoom::Step(const plat::LinkPtr& link) { Advance(link, false); }

int BigBoom::Update(const plat::LinkPtr& link) {
    Advance(link, true);
    return 0;
}

}  // namespace kw
