/*
 * Runs three effects on counters that advance by one per Update call. A capturestar goes to the
 * end of effect_list, flies to the centre, starts the tune there and puts a gotpoweritem banner at
 * the front, then records the scores and begins the blackout. Neither of these two removes itself
 * from the list. HurryUp stands apart: it opens, blinks, closes and leaves the list by itself.
 * Scale, origin, colour and alpha are shared drawing state, so an Update puts back what it
 * changed.
 */
#include "play/poweritem.h"

#include <memory>

#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/glitter.h"
#include "play/transitions.h"

namespace kw {

namespace {

constexpr int POWER_ITEM_SONG = 4;

// The banner's caption strip is masked but not smoothed, unlike the shared
// effect pictures, so it keeps a cache of its own.
plat::Image& CaptionStrip() {
    static plat::Image strip;
    if (!strip) strip = plat::LoadAnimImage("incbin::poweritemtext.png", 358, 62, 0, 4, plat::MASKEDIMAGE);
    return strip;
}


}  // namespace

void PreloadPowerItemImages() {
    SharedImage("kipwren_capture.png");
    SharedImage("poweritemtext2.png");
    SharedImage("kipwren_hurryup.png");
    CaptionStrip();
}

// ---- capturestar -----------------------------------------------------------

capturestar::capturestar() : image(SharedImage("kipwren_capture.png")) {}

int capturestar::Create(int x, int y, int direction) {
    auto c = std::make_shared<capturestar>();
    c->x = float(x);
    c->y = float(y);
    c->direction = direction;
    // A sixtieth of the way to (320, 240) per frame. The flight takes 59 steps, so from x = 20 the
    // rate is 5 and the figure gets to 315 before ARRIVAL sets it exactly on the centre.
    c->xrate = float(320 - x) / 60.0f;
    c->yrate = float(240 - y) / 60.0f;
    if (IsWorld(current_world)) {
        if (IsLevel(current_level)) c->temp_endscore = level_scores[current_world - 1][current_level - 1];
        c->temp_hiscore = best_scores[current_world - 1];
        c->temp_hitotal = best_totals[current_world - 1];
    }
    effect_list.AddLast(c);
    OnLevelCleared();
    return 0;
}

int capturestar::Update(const plat::LinkPtr& link) {
    if (counter < LEVEL_END) ++counter;
    if (counter > FLIGHT_START && counter < ARRIVAL) {
        glareeffect::DestroyAll();
        x += xrate;
        y += yrate;
    }
    if (counter == ARRIVAL) {
        if (music) music->selection(POWER_ITEM_SONG, 0);
        x = 320;
        y = 240;
        glitterNEW::Create(288, 208, 64, 64, 0, 4);
        gotpoweritem::Create();
    }
    if (counter == LEVEL_END) {
        // Moving past LEVEL_END makes this block run once: the increment above stops short of
        // LEVEL_END, so the counter then stays at 606.
        counter = LAST_COUNT;
        if (IsWorld(current_world) && IsLevel(current_level)) {
            if (play_mode == PLAY_WORLD_RUN) level_scores[current_world - 1][current_level - 1] = score;
            else if (play_mode == PLAY_REPLAY) run_level_scores[current_level - 1] = score;
            best_score_levels[current_world - 1] = shown_best_score_level;
        }
        levelblackout::Create(0);
    }
    if (direction < 0) {
        plat::SetScale(1, 1);
    } else if (direction > 0) {
        // A negative scale draws leftward, so the origin moves right by 16 pixels, one figure
        // width, to keep the mirrored picture in its cell.
        plat::SetScale(-1, 1);
        ApplyCenteredOrigin(16, 0);
    }
    DrawImageFrame(image, x, y, 0);
    plat::SetScale(1, 1);
    ApplyCenteredOrigin(0, 0);
    return 0;
}

// ---- gotpoweritem ----------------------------------------------------------

gotpoweritem::gotpoweritem() : text1(SharedImage("poweritemtext2.png")), text2(CaptionStrip()) {}

int gotpoweritem::Create() {
    effect_list.AddFirst(std::make_shared<gotpoweritem>());
    return 0;
}

namespace {
// The shade of blue of a star by the phase of the colour wheel.
int StarBlue(int phase) {
    static constexpr int BLUES[12] = {255, 235, 215, 195, 175, 155, 135, 155, 175, 195, 215, 235};
    return BLUES[phase >= 0 && phase < 12 ? phase : 0];
}
}  // namespace

int gotpoweritem::Update(const plat::LinkPtr& link) {
    ++counter;
    // 324 falls back to 288, so counts 288 to 323 repeat for as long as the banner lives.
    if (counter > 288 && counter % 36 == 0) counter -= 36;

    ApplyCenteredOrigin(320, 240);
    plat::SetHandle(32, 32);
    for (int k = 0; k <= 6; ++k) {
        const float s = float(35 - 5 * k);
        plat::SetScale(s, s);
        // One more star every five calls, smallest first: at counter 5, k must exceed 4, which
        // shows stars 5 and 6; from 30 on all seven show.
        const bool shown = k > 5 - counter / 5 || counter > 35;
        if (counter < 35) {
            plat::SetColor(0, 0, 255 - 20 * k);
        } else {
            plat::SetColor(0, 0, StarBlue(colorcounter));
            ++colorcounter;
            if (colorcounter > 11) colorcounter -= 12;
        }
        if (shown) {
            for (int i = 0; i < 16; ++i) star_[std::size_t(i)] = box[i];
            plat::DrawPoly(star_);
        }
    }
    if (counter >= 35) {
        // The loop moved the phase by seven; five more complete the turn of twelve, so the shades
        // stand still except for the extra step every fifth call, which shifts them by one star.
        colorcounter += 5;
        if (counter % 5 == 0) colorcounter += 1;
        if (colorcounter > 11) colorcounter -= 12;
    }
    plat::SetColor(255, 255, 255);
    plat::SetScale(1, 1);
    plat::SetHandle(0, 0);
    ApplyCenteredOrigin(0, 0);

    if (counter >= 101 && text1) {
        plat::MidHandleImage(text1);
        if (counter <= 181) {
            const float t = float(counter - 100);
            // At t = 81 the sine is that of 810 degrees, which is 1, so the last tumbling frame
            // meets the full-size picture that follows.
            plat::SetScale(t / 81.0f, t / 81.0f * float(SinDeg(10.0 * t)));
        } else {
            plat::SetScale(1, 1);
        }
        DrawImageFrame(text1, 320, 120, 0);
        plat::SetScale(1, 1);
    }
    if (counter >= 182 && text2) {
        plat::MidHandleImage(text2);
        if (counter >= 288) animcounter = (counter / 8) % 4;
        if (counter >= 226) {
            plat::SetAlpha(counter < 300 ? float(counter - 250) / 50.0f : 1.0f);
            DrawImageFrame(text2, 316, 164, animcounter);
        }
        if (counter < 281) {
            const float zoom = float(counter - 181) / 75.0f;
            plat::SetAlpha(float(SinDeg(2.0 * (counter - 181))));
            plat::SetScale(zoom, zoom);
            DrawImageFrame(text2, 316, 164, 0);
        }
    }
    plat::SetScale(1, 1);
    plat::SetAlpha(1.0f);
    return 0;
}

// ---- HurryUp -------------------------------------------------------------------

HurryUp::HurryUp() : image(SharedImage("kipwren_hurryup.png")) {}

int HurryUp::Create() {
    auto h = std::make_shared<HurryUp>();
    h->x = 0;
    h->y = 432;
    effect_list.AddLast(h);
    return 0;
}

int HurryUp::HautAll() {
    HurryUp* first = nullptr;
    effect_list.Each<HurryUp>([&](HurryUp& h, const plat::LinkPtr&) {
        if (!first) first = &h;
    });
    // A counter other than 0 also ends the opening, so a half-open band shrinks from the height it
    // has reached.
    if (first) first->counter = BLINK_FRAMES;
    return 0;
}

int HurryUp::Update(const plat::LinkPtr& link) {
    // Twelve calls open the band, a hundred blink, twelve close it and one more removes it; the
    // rectangle drawn in that last call has zero height.
    if (recHeight < BAND_STEPS && counter == 0) ++recHeight;
    else if (counter < BLINK_FRAMES) ++counter;
    else if (recHeight > 0) --recHeight;
    else RemoveThrough(link);

    plat::SetColor(0, 0, 0);
    plat::DrawRect(x, y + 24 - 2 * recHeight, 640, float(4 * recHeight));
    plat::SetColor(255, 255, 255);
    // Five counts off, five on. At 0 and at 100 the test fails, so the picture stays hidden while
    // the band opens and closes.
    if ((counter % 10) / 5 == 1) DrawImageFrame(image, x, y, 0);
    return 0;
}

}  // namespace kw
