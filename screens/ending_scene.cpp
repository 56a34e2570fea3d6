// The ending: fifteen pictures and sixteen captions (the devil gone, the snow
// back, the elder's thanks, the items flying off), then the credits on the
// night sky with Kip's star figure and THE END. A press during the story
// fades to black and goes to the credits; the credits themselves end only
// with a press while their whole page shows.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/stars.h"
#include "play/transitions.h"
#include "screens/story_scenes.h"

namespace kw {

// The credits page: our own team and community. Title lines in the heading
// font, names in the large font, each from the credits counter given.
const EndingScene::CreditLine EndingScene::CREDITS[] = {
    {230, "-- CREDITS --", 272, 158, nullptr, 0, 0},
    {231, "PRODUCER:", 224, 200, "THE KIP WREN TEAM", 336, 204},
    {232, "ORIGINAL CONCEPT:", 142, 224, "THE STORY DESK", 336, 228},
    {233, "MUSIC COMPOSER:", 144, 248, "THE SEQUENCER CREW", 336, 252},
    {234, "SPECIAL THANKS:", 162, 272, "EVERY PLAYTESTER", 336, 276},
    {235, nullptr, 0, 0, "AND THE KIP WREN COMMUNITY!", 336, 300},
    {236, "PRESENTED BY:", 262, 344, nullptr, 0, 0},
    {237, nullptr, 0, 0, "A KIP WREN PROJECT GAME,", 192, 432},
    {237, nullptr, 0, 0, "FREE TO PLAY AND SHARE", 256, 448},
};
// Counted from the table, so a new line needs no change in CreditsPhase. Its starting counter must
// not be above 239, where the counter stops.
const int EndingScene::CREDIT_COUNT = int(sizeof(CREDITS) / sizeof(CREDITS[0]));

namespace {
// Reached only from 238 and then held, which is why Frame can test for it with an equality.
constexpr int CREDITS_PAGE_SHOWN = 239;  // the counter while the whole page shows
}

// The picture and caption numbers given here are the ones Step uses, so renumbering one means
// changing the script too. Pictures count from 0 while the file names count from 1: picture 0 is
// ending1.png. Picture 15 belongs to the credits.
void EndingScene::Enter() {
    AddPicture(0, "ending1.png", 172, 131, 296, 217);
    AddPicture(1, "ending2.png", 190, 86, 260, 259);
    AddPicture(2, "ending3.png", 103, 125, 193, 229);
    AddPicture(3, "ending4.png", 331, 125, 218, 229);
    AddPicture(4, "ending5.png", 157, 116, 326, 247);
    AddPicture(5, "ending6.png", 217, 103, 205, 273);
    AddPicture(6, "ending7.png", 151, 108, 337, 264);
    AddPicture(7, "ending8.png", 151, 108, 337, 264);
    AddPicture(8, "ending9.png", 151, 108, 337, 264);
    AddPicture(9, "ending10.png", 174, 121, 292, 237);
    AddPicture(10, "ending11.png", 174, 121, 292, 237);
    AddPicture(11, "ending12.png", 182, 111, 276, 241);
    AddPicture(12, "ending13.png", 153, 87, 344, 257);
    AddPicture(13, "ending14.png", 147, 57, 345, 286);
    AddPicture(14, "ending15.png", 161, 97, 318, 285);
    AddPicture(15, "theendbg.png", 0, 0, 640, 480);

    // Step 0 shows captions 0 to 2, step 1 caption 3, step 7 captions 4 to 6, step 8 captions 7 to
    // 11 and step 9 captions 12 to 15.
    AddCaption(0, "AFTER ALL THE METEORS ATTACKING\nDUVIDUR, IT WAS BY THE WRATH OF THE\nVAZEVERAZ.");
    AddCaption(1, "THE VAZEVERAZ, THE FLAMING DEVIL,\nWAS SUMMONED BY THE METEORS\nCRASHING INTO DUVIDUR.");
    AddCaption(2, "WITH THE WILL TO DEVELOP A NEW\nINFERNO, THE VAZEVERAZ HAS FAILED\nAND IS NOW PERISHED...");
    AddCaption(3, "...DUE TO THE FRIGID COLD PROVIDED\nBY KIP WREN AND THE POWER ITEMS!");
    AddCaption(4, "AFTER LONG PERIODS OF SNOW FELL\nFROM THE SKY, DUVIDUR IS NOW BACK\nTO NORMAL, COVERED WITH PURE SNOW.");
    AddCaption(5, "THE CITIZENS, INCLUDING THE ELDER,\nHAVE RECOVERED FROM MELTING AND ALL\nWHO WERE LOST HAVE RESUSCITATED!");
    AddCaption(6, "ONE DAY, KIP WREN MET WITH THE\nELDER; UNEXPECTING A CROWD TO JOIN\nIN AS WELL.");
    AddCaption(7, "THE ELDER WANTED TO PRAISE KIP FOR\nHIS GREAT ACT OF COURAGE...");
    AddCaption(8, "...FOR SAVING THE WORLD FROM BECOMING\nA NEW WORLD OF FIRE.");
    AddCaption(9, "THE ELDER NODDED HIS HEAD, A\nGESTURE THAT MEANS...");
    AddCaption(10, "\"FOR SAVING OUR LIVES AND OUR\nHOME...\"");
    AddCaption(11, "\"THANK YOU, KIP WREN!\"");
    AddCaption(12, "WITH KIP LEAPED WITH PRIDE, CHEERS\nAND PRAISES ECHO ACROSS THE LAND...");
    AddCaption(13, "...AS EVERYONE'S WAY OF THANKING\nKIP WREN FOR SPARING THEIR LIVES.");
    AddCaption(14, "THANKS TO KIP WREN, DUVIDUR\nCONTINUES TO STAY COLD...");
    AddCaption(15, "...AS A WORLD FULL OF GLACIERS,\nICE, AND SNOW.");

    logo_ = plat::LoadImage("incbin::vmlogo.png");
    sparkle_strip_ = plat::LoadAnimImage("incbin::kipwren_eyecandy_1.png", 16, 16, 0, 4);
    // Sparkles and items are placed by their middle in DrawEffects; the eye strip is not given a
    // middle handle.
    if (sparkle_strip_) plat::MidHandleImage(sparkle_strip_);
    item_strip_ = plat::LoadAnimImage("incbin::kipwren_poweritem.png", 16, 16, 0, 8);
    if (item_strip_) plat::MidHandleImage(item_strip_);
    eye_strip_ = plat::LoadAnimImage("incbin::kipwren_eye.png", 31, 34, 0, 4);
    sky = std::make_unique<Constellation>();
    if (music) EndingMusic();
}

void EndingScene::Leave() {
    if (music) MenuMusic();
}

int EndingScene::NextFrame() const {
    // An equality, not a minimum: a count above WORLD_COUNT falls through to the level select or
    // the hub. The test comes before the replay test, so it also holds for a replay.
    if (worlds_cleared == WORLD_COUNT) return FRAME_CONGRATS;
    if (play_mode == PLAY_REPLAY) return FRAME_LEVEL_SELECT;
    return FRAME_HUB;
}

// A frame does one of three things: begin the credits after a skip, finish the screen, or run the
// scene. The first two draw nothing but the transitions.
void EndingScene::Frame() {
    transition_running_ = TransitionRunning();
    if (skip && !credits && !transition_running_) {
        // The black fade is over: the credits start on an empty screen.
        counter = 0;
        skip = false;
        credits = true;
        // Drops pictures 0 to 14 and keeps 15, the night sky. When the story runs to its end they
        // are not dropped, because picture 14 is still fading out as the credits begin.
        for (std::size_t i = 0; i < 15 && i < pictures.size(); ++i) pictures[i].reset();
    } else if (done && !transition_running_) {
        frame_done = 1;
    } else {
        // The story stands still from the press until the black fade is over.
        if (!skip && !credits) Step();
        input_blocked = transition_running_ ? 1 : 0;
        transition_running_ = false;
        if (ConfirmPressed(1) || EscapePressed()) {
            if (!frame_done && !credits) {
                FadeMusicOut(80);
                SoundFX::StopAll();
                blackfade::Create(0);
                skip = true;
            }
            // The branch above leaves credits false, so one press cannot both skip the story and
            // end the credits. Once done is set, further presses do nothing here.
            if (counter == CREDITS_PAGE_SHOWN && credits && !done) {
                FadeMusicOut(80);
                SoundFX::StopAll();
                polygon::Create(1);
                done = true;
            }
        }
        // Drawn in both phases, since the night sky is a picture as well. Captions and effects
        // come later and so lie on top.
        DrawPictures();
        if (!credits) {
            DrawCaptions();
            DrawEffects();
        } else {
            CreditsPhase();
        }
        UpdateEffects();
        // Has to follow UpdateEffects: in step 10 DrawEffects leaves the viewport on the picture's
        // window so that the stars are cut by it.
        ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
        if (!credits && !skip && small_font) small_font->draw(SKIP_PROMPT, 0, 472);
    }
    DrawTransitions();
    PresentScreen();
    if (frame_done) frame_number = NextFrame();
}

// Runs the story as a script, one small action per frame. Within a step the branches stand in
// order of time: once a picture has started or the counter has moved on, its branch no longer
// holds and the next one takes over. All steps share counter, so a step that uses it sets it back
// to 0 before the next begins.
void EndingScene::Step() {
    // Captions first to last, each when the one before is over; true once
    // the last is over.
    auto chain = [this](std::size_t first, std::size_t last) {
        // The first caption still waiting decides the result. In chain(4, 6), with 4 on screen and
        // 5 waiting, the answer is false and 6 is not looked at; 5 appears once 4 is over.
        for (std::size_t k = first; k <= last; ++k) {
            if (CaptionWaiting(k)) {
                if (k == first || CaptionOver(k - 1)) Appear(k);
                return false;
            }
        }
        return CaptionOver(last);
    };
    switch (step) {
    case 0:
        if (PictureWaiting(0)) {
            FadeUp(0);
            Song(0);
        } else if (!PictureRising(0) && CaptionWaiting(0)) {
            Appear(0);
        } else if (CaptionOver(0) && CaptionWaiting(1)) {
            Appear(1);
        } else if (CaptionOver(1) && CaptionWaiting(2)) {
            Appear(2);
        } else if (CaptionOver(2)) {
            // Picture 0 is left up on purpose: step 1 fades it out at the height of the flash.
            step = 1;
        }
        break;
    case 1:
        // The counter climbs to 100, stops there for the one frame that swaps the pictures, then
        // climbs to 200, where the caption is called.
        if (!flash && counter == 0) {
            flash = true;
        } else if (counter < 100) {
            ++counter;
        } else if (counter == 100 && PictureWaiting(1)) {
            // At the flash's brightest the devil gives way to the cold.
            FadeUp(1, SceneImage::FAST_FADE_SPEED);
            FadeDown(0, SceneImage::FAST_FADE_SPEED);
        } else if (counter < 200) {
            ++counter;
        } else if (counter == 200 && CaptionWaiting(3)) {
            // At 200 the flash has faded to nothing, so switching it off causes no jump.
            flash = false;
            Appear(3);
        } else if (CaptionOver(3)) {
            FadeDown(1);
            counter = 0;
            step = 2;
        }
        break;
    case 2:
        if (PictureWaiting(2)) {
            FadeUp(2);
        } else if (!PictureRising(2) && PictureWaiting(3)) {
            FadeUp(3);
        } else if (!PictureRising(2) && !PictureRising(3) && counter < 50) {
            ++counter;
        } else if (counter == 50) {
            FadeDown(2);
            FadeDown(3);
            counter = 0;
            step = 3;
        }
        break;
    case 3:
        if (PictureWaiting(4)) {
            FadeUp(4);
        } else if (!PictureRising(4) && counter < 75) {
            ++counter;
        } else if (counter == 75) {
            FadeDown(4);
            counter = 0;
            step = 4;
            FadeMusicOut(200);
        }
        break;
    case 4:
        if (PictureWaiting(5)) {
            FadeUp(5);
        } else if (!PictureRising(5) && counter < 150) {
            ++counter;
        } else if (counter == 150) {
            // Moving on to 151 at once makes the sound and the star happen a single time.
            counter = 151;
            SoundFX::Play(SFX_SHIMMER);
            itemstar::Create(311, 245);
        } else if (counter > 150 && counter < 250) {
            ++counter;
        } else if (counter == 250) {
            counter = 0;
            step = 5;
            FadeDown(5);
        }
        break;
    case 5:
        if (PictureWaiting(6)) {
            FadeUp(6);
        } else if (snow < 0 && !PictureRising(6)) {
            // Goes from -1 to 0. From here DrawEffects adds one per frame, so the equality tests
            // for 350 and 650 below each hold for one frame.
            snow += 1;  // the snow starts
            Song(1);
            if (music) music->fadingVolume(BGM::FADEIN, 200);
        } else if (snow == 350) {
            FadeUp(7, SceneImage::SLOW_FADE_SPEED);
        } else if (snow == 650) {
            FadeUp(8, SceneImage::SLOW_FADE_SPEED);
        } else if (snow >= 950 && counter < 300) {
            ++counter;
        } else if (counter == 300) {
            // Pictures 6, 7 and 8 share one window. The two lower ones are removed at once, or
            // they would show through while 8 fades out.
            EmptyPicture(6);
            EmptyPicture(7);
            FadeDown(8);
            counter = 0;
            // Must change together with counter: with snow still running and counter back at 0,
            // DrawEffects would draw the flakes at full strength again.
            snow = -1;
            step = 6;
        }
        break;
    case 6:
        if (PictureWaiting(9)) {
            FadeUp(9);
        } else if (counter < 150 && !PictureRising(9)) {
            ++counter;
        } else if (counter == 150 && PictureWaiting(10)) {
            FadeUp(10);
        } else if (counter < 300 && !PictureRising(10)) {
            ++counter;
        } else if (counter == 300) {
            // Picture 9 lies in the same window under 10, so it is removed before 10 fades.
            EmptyPicture(9);
            FadeDown(10);
            counter = 0;
            step = 7;
        }
        break;
    case 7:
        if (PictureWaiting(11)) {
            FadeUp(11);
        } else if (!PictureRising(11) && chain(4, 6)) {
            FadeDown(11);
            step = 8;
        }
        break;
    case 8:
        if (PictureWaiting(12)) {
            FadeUp(12);
        } else if (!PictureRising(12) && chain(7, 11)) {
            FadeDown(12);
            step = 9;
        }
        break;
    case 9:
        if (PictureWaiting(13)) {
            FadeUp(13);
        } else if (!PictureRising(13) && chain(12, 15)) {
            FadeMusicOut(200);
            FadeDown(13, SceneImage::SLOW_FADE_SPEED);
            step = 10;
        }
        break;
    case 10:
        if (PictureWaiting(14)) {
            FadeUp(14, SceneImage::SLOW_FADE_SPEED);
        } else if (!PictureRising(14) && counter < 400) {
            // The picture is held for 400 frames; the items cross it during the first 300.
            ++counter;
        } else if (counter == 400) {
            counter = 0;
            credits = true;  // the dusk cross-fades into the night sky
            FadeDown(14);
        }
        break;
    default: break;
    }
}

// Works from the step and counter that Step has just set, so it has to run after Step in the same
// frame.
void EndingScene::DrawEffects() {
    if (flash && step == 1) {
        // The strength rises and falls in a straight line: counter 0 gives 0, 50 gives 0.5, 100
        // gives 1, 150 gives 0.5 and 200 gives 0.
        plat::SetAlpha(1.0f - float(std::abs((counter % 200) - 100)) / 100.0f);
        plat::DrawRect(0, 0, GAME_WIDTH, GAME_HEIGHT);
        plat::SetAlpha(1.0f);
    }
    // The formula swings between frames 0 and 3 of the strip. Over counters 150 to 165 it gives 2,
    // 3, 2, 1 and 0 for three frames each, then 1.
    if (step == 4 && counter >= 150 && counter < 166)
        plat::DrawImage(eye_strip_, 263.0f, 234.0f, 3 - std::abs(((counter % 18) / 3) - 3));
    if (step == 4 && counter > 0 && counter <= 150) {
        // A sparkle flies in a straight line to where the item star bursts.
        ApplyCenteredViewport(217, 103, 205, 273);
        // 150 steps carry the sparkle from 407, 71 to 319, 253, which is 8 pixels right of and
        // below the point Step gives the item star.
        const float dx = 88.0f / 150.0f, dy = 182.0f / 150.0f;
        plat::DrawImage(sparkle_strip_, 407.0f - dx * float(counter), 71.0f + dy * float(counter), (counter % 12) / 4);
        ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    }
    if (snow >= 0) {
        // Fades in over the first 300 frames, stays full while counter is 0, and fades out as
        // counter goes from 0 to 200. After that it remains 0.
        float a = 0.0f;
        if (snow < 300) a = float(snow) / 300.0f;
        else if (counter < 200) a = 1.0f - float(counter) / 200.0f;
        plat::SetAlpha(a);
        ApplyCenteredViewport(151, 108, 337, 264);
        // The flakes drift down and left; after 200 frames the pattern has
        // moved two columns and one row, so it repeats without a jump.
        const float s = float(snow % 200);
        // 200 * 0.24 = 48, two columns of 24, and 200 * 0.16 = 32, one row. One column would not
        // do, because odd columns sit 16 pixels higher than even ones.
        const float sx = 0.24f, sy = 0.16f;
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 15; ++j)
                plat::DrawOval(159.0f + 24.0f * j - sx * s, 102.0f + 32.0f * i - 16.0f * (j % 2) + sy * s, 4, 4);
        snow += 1;
        ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
        plat::SetAlpha(1.0f);
    }
    if (step == 10 && counter > 0) {
        // The viewport stays on the dusk's window through this frame's
        // effects, so that the item stars are cut by it too.
        ApplyCenteredViewport(161, 97, 318, 285);
        if (counter < 300) {
            struct Item {
                int x0, y0, star_at;
            };
            static const Item items[5] = {{81, 325, 0}, {106, 410, 5}, {131, 373, 11}, {14, 402, 17}, {88, 350, 23}};
            const int c = counter % 300;
            // In 30 frames an item moves 50 pixels right and 20 up. All five start left of the
            // window, which begins at x 161, and drift into it.
            const float vx = 5.0f / 3.0f, vy = -2.0f / 3.0f;
            for (const Item& it : items) {
                const float x = float(it.x0) + vx * float(c), y = float(it.y0) + vy * float(c);
                plat::DrawImage(item_strip_, x, y, (counter / 2) % 8);
                // Each item drops one star every 30 frames, and the different star_at values keep
                // the five from doing so together.
                if (c % 30 == it.star_at) itemstarsingle::Create(int(x), int(y));
            }
        }
    }
}

void EndingScene::CreditsPhase() {
    // The counter stays at 0 until the night sky has fully risen, as both tests return early.
    if (PictureWaiting(15)) {
        FadeUp(15);
        return;
    }
    if (PictureRising(15)) return;
    // The counter stops at 25 until the star figure is done. The figure is updated only from 25
    // on, at the end of this method, so each waits for the other in turn.
    if (counter < 25 || (sky->done && counter < 75)) {
        ++counter;
    } else if (counter >= 75 && counter < 230 && !MusicPlaying()) {
        // Waits at 75 for the music to end, then moves the sky once per frame up to 230, 155
        // pixels in all.
        ++counter;
        sky->Shift();  // the sky moves up a pixel
    } else if (counter >= 230 && counter < 238) {
        ++counter;
    } else if (counter == 238) {
        // The counter rests here, so the song is started once.
        counter = CREDITS_PAGE_SHOWN;
        Song(3);
    }
    for (int i = 0; i < CREDIT_COUNT; ++i) {
        const CreditLine& l = CREDITS[i];
        // Lines stay once shown, and a new group joins with each count: at 233 the first four
        // entries of the table are drawn. An entry may have a title, a text or both.
        if (counter < l.from) continue;
        if (l.title) DrawTitleText(l.title, l.title_x, l.title_y, 0x007f7f, 0x00ffff);
        if (l.text && large_font) large_font->draw(l.text, l.text_x, l.text_y);
    }
    if (counter >= 237) plat::DrawImage(logo_, 293.0f, 368.0f, 0);
    if (counter >= 25) {
        sky->update();
        if (sky->counter == 150) Song(2);
    }
}

std::unique_ptr<GameScreen> MakeEndingScene() { return std::make_unique<EndingScene>(); }

}  // namespace kw
