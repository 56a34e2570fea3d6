// The scene before the final world: twelve pictures and seventeen captions
// from the fourteen items gathered to Kip setting out for the volcano, with
// the rocket coming down, the flashes of the eruptions and the ring of items
// crossing the burnt land.
#include "core/effects.h"
#include "core/frames.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "screens/story_scenes.h"

namespace kw {

// Registers pictures and captions under the numbers that Step uses to call them up. The rectangles
// of pictures 1, 7, 9 and 10 are repeated as literals in DrawEffects, so moving or resizing one of
// these means changing both places.
void BossScene::Enter() {
    AddPicture(0, "boss1.png", 157, 96, 326, 257);
    AddPicture(1, "boss2.png", 189, 149, 262, 181);
    AddPicture(2, "boss3.png", 222, 108, 196, 264);
    AddPicture(3, "boss4.png", 222, 108, 196, 264);
    AddPicture(4, "boss5.png", 175, 303, 290, 74, 0, -200);  // only its bottom 74 rows show at first
    AddPicture(5, "boss6.png", 180, 133, 279, 214);
    AddPicture(6, "boss7.png", 220, 113, 200, 238);
    AddPicture(7, "boss8.png", 159, 76, 321, 280);
    AddPicture(8, "boss9.png", 212, 105, 216, 237);
    AddPicture(9, "boss10.png", 123, 130, 394, 219);
    AddPicture(10, "boss11.png", 167, 81, 306, 269);
    AddPicture(11, "boss12.png", 175, 105, 290, 237);

    // Step shows captions 0 and 1 in step 0, 2 to 4 in step 4, 5 to 7 in step 5, 8 to 10 in step
    // 6, 11 in step 7, 12 to 15 in step 9 and 16 in step 10. Steps 1, 2, 3 and 8 have none.
    AddCaption(0, "IT'S ALL DONE...\nALL OF THE POWER ITEMS HAVE BEEN \nCAPTURED.");
    AddCaption(1, "NOW, IT'S TIME TO RETURN TO DUVIDUR...\nAND LET THE ITEMS STOP THE METEORS,\nAND SPARE ALL REMAINING LIVES!");
    AddCaption(2, "KIP IS NOW HOME, ONLY TO FIND DUVIDUR\nIS NO LONGER COVERED IN SNOW.");
    AddCaption(3, "THE GROUND IS NOW DRY, THE SKY IS\nFULL OF SMOKE, AND THE TEMPERATURE IS\nEXTREMELY HOT!");
    AddCaption(4, "ALMOST EVERYTHING THAT KIP WREN\nREMEMBERED AFTER LEAVING HERE WERE\nNOW PUDDLES OF WATER.");
    AddCaption(5, "WHAT'S THIS? THE ELDER, AMONG THE\nOTHERS, ARE STILL ALIVE BY THE\nREMAINING POWER ITEMS!");
    AddCaption(6, "THE ELDER EXPLAINED THAT THE METEORS\nCRASHED INTO THE MOUNTAINS AND\nCREATED NEW VOLCANOES.");
    AddCaption(7, "THUS, THE TEMPERATURE WERE CHANGED\nDUE TO THE VOLCANOES, AND THE POWER\nITEMS ARE FAILING TO COOL THEM OFF!");
    AddCaption(8, "WITH NO WARNING, A NEW VOLCANO HAS\nERUPTED NEAR KIP AND THE OTHERS!");
    AddCaption(9, "UNLIKE OTHER ERUPTIONS, THIS ONE\nIS MORE POWERFUL AND SHOOTING MORE\nFLAMES INTO THE SKY!");
    AddCaption(10, "MOMENTARY, A STRANGE NOISE ECHOES\nACROSS THE LAND. WHERE WAS IT\nCOMING FROM?");
    AddCaption(11, "WITH THE POWER ITEMS COLLECTED BY\nKIP WREN, IT IS TIME TO UNLEASH\nTHEIR POWERS AND RESTORE DUVIDUR!");
    AddCaption(12, "IT'S NO USE! THE HEAT FROM THE BIG\nVOLCANO IS TOO POWERFUL FOR THE\nPOWER ITEMS TO FREEZE!");
    AddCaption(13, "THE VOLCANO CONTINUES TO SHOOT MORE\nFIREBALLS TO THE SKY, MAKING THE WORLD\nEVEN MORE HOTTER!");
    AddCaption(14, "KIP FIGURED IF HE COULD GET CLOSER\nTOWARDS THE VOLCANO WITH THE POWER\nITEMS BY HIM...");
    AddCaption(15, "...THE ITEMS SHOULD STILL BE COLD\nENOUGH TO GO THROUGH THE HEAT OF\nTHE VOLCANO WITHOUT FAIL!");
    AddCaption(16, "THIS IS KIP'S ONLY HOPE TO SAVE \nDUVIDUR!\nBE CAREFUL, KIP WREN!");

    rocket_strip_ = plat::LoadAnimImage("incbin::introrocket.png", 33, 91, 0, 5);
    item_strip_ = plat::LoadAnimImage("incbin::kipwren_poweritem.png", 16, 16, 0, 8);
    // Puts the handle at the middle of an item, so the ring in DrawEffects is laid out by item
    // centres and not by their top left corners.
    if (item_strip_) plat::MidHandleImage(item_strip_);
    if (music) BossSceneMusic();
}

int BossScene::NextFrame() const { return FRAME_PLAY_LEVEL; }

// A call runs at most one branch of the current step, and the order of the branches is the script:
// a later one gets its turn only when those before it no longer apply. counter is shared by the
// steps, so a step that uses it sets it back to 0 on leaving; the next user relies on that.
void BossScene::Step() {
    switch (step) {
    case 0:
        if (PictureWaiting(0)) {
            Song(0);
            FadeUp(0);
        } else if (!PictureRising(0) && CaptionWaiting(0)) {
            Appear(0);
        } else if (CaptionOver(0) && CaptionWaiting(1)) {
            Appear(1);
        } else if (CaptionOver(1) && !PictureOver(0)) {
            FadeDown(0);
            step = 1;
        }
        break;
    case 1:
        if (PictureWaiting(1)) {
            FadeUp(1);
        } else if (!PictureRising(1) && !rocket) {
            // Set once, after the picture has finished rising. From the next call counter measures
            // the flight, and DrawEffects moves the rocket for as long as it stays below 400.
            rocket = 1;
            SoundFX::Play(SFX_DARK_STINGER);
        } else if (counter < 400) {
            ++counter;
        } else {
            FadeDown(1);
            step = 2;
            counter = 0;
            // Has to be cleared along with counter: DrawEffects tests for rocket with counter
            // below 400, so a counter of 0 with rocket still set would bring the rocket back.
            rocket = 0;
        }
        break;
    case 2:
        if (PictureWaiting(2)) {
            FadeUp(2);
        } else if (!PictureRising(2) && PictureWaiting(3)) {
            FadeUp(3);  // over picture 2: Kip shocked
            FadeMusicOut(100);
        } else if (!PictureRising(3) && !PictureRising(2)) {
            // Picture 2 lies under picture 3 in the same rectangle. It is emptied first, or it
            // would show through while picture 3 fades down.
            EmptyPicture(2);
            FadeDown(3);
            step = 3;
        }
        break;
    case 3:
        if (PictureWaiting(4)) {
            FadeUp(4);
        } else if (!PictureRising(4) && counter == 0) {
            Song(1);
            // Doubles as a marker: leaving 0 keeps the song from starting again and lets the
            // window begin to grow. After the growth the same counter runs from 1 to 50 as a
            // pause.
            counter = 1;
        } else if (counter == 1 && P(4) && P(4)->height < 274) {
            // The window grows upward over the still picture.
            P(4)->height += 1;
            // The top edge rises by one for each row gained, and imageY makes up for it, so the
            // bottom edge stays at 377 and the picture itself does not move. After 200 calls y has
            // gone from 303 to 103, height from 74 to 274 and imageY from -200 to 0.
            P(4)->y -= 1;
            P(4)->imageY += 1;
        } else if (P(4) && P(4)->height == 274 && counter < 50) {
            ++counter;
        } else if (counter == 50) {
            counter = 0;
            FadeDown(4);
            step = 4;
        }
        break;
    case 4:
        if (PictureWaiting(5)) {
            FadeUp(5);
        } else if (!PictureRising(5) && CaptionWaiting(2)) {
            Appear(2);
        } else if (CaptionOver(2) && CaptionWaiting(3)) {
            Appear(3);
        } else if (CaptionOver(3) && CaptionWaiting(4)) {
            Appear(4);
        } else if (CaptionOver(4)) {
            FadeDown(5);
            step = 5;
        }
        break;
    case 5:
        if (PictureWaiting(6)) {
            FadeUp(6);
        } else if (!PictureRising(6) && CaptionWaiting(5)) {
            Appear(5);
        } else if (CaptionOver(5) && CaptionWaiting(6)) {
            Appear(6);
        } else if (CaptionOver(6) && CaptionWaiting(7)) {
            Appear(7);
        } else if (CaptionOver(7) && counter < 200) {
            // The picture shakes sideways ever harder: 220, +a, 220, -a.
            if (P(6)) P(6)->x = 220 + int(SinDeg(90.0 * counter) * (counter / 40 + 1));
            // The swing a is counter / 40 + 1 in whole numbers, so it is 1 for the first 40 counts
            // and 5 from 160 to 199. At counter 161 the sine is 1 and x becomes 225.
            ++counter;
        } else if (counter == 200) {
            step = 6;
            // DrawEffects takes the strength of the flash from counter, so step 6 has to begin at
            // 0 for the flash to start at full strength.
            counter = 0;
            FadeDown(6, SceneImage::FAST_FADE_SPEED);
        }
        break;
    case 6:
        if (PictureWaiting(7)) {
            FadeUp(7, SceneImage::FAST_FADE_SPEED);
            SoundFX::Play(SFX_BLAST);
        } else if (counter < 200) {
            // Runs the flash down to nothing before the first caption. counter then rests at 200
            // while the captions pass, which keeps the flash at alpha 0.
            ++counter;
        } else if (counter == 200 && CaptionWaiting(8)) {
            Appear(8);
        } else if (CaptionOver(8) && CaptionWaiting(9)) {
            Appear(9);
        } else if (CaptionOver(9) && CaptionWaiting(10)) {
            SoundFX::Play(SFX_THUNDER);
            Appear(10);
        } else if (CaptionOver(10)) {
            step = 7;
            // Reset together with the change of step; a counter of 0 while step is still 6 would
            // draw the flash at full strength again.
            counter = 0;
            FadeDown(7);
        }
        break;
    case 7:
        if (PictureWaiting(8)) {
            FadeUp(8);
        } else if (!PictureRising(8) && CaptionWaiting(11)) {
            Appear(11);
            FadeMusicOut(100);
        } else if (CaptionOver(11)) {
            step = 8;
            FadeDown(8);
        }
        break;
    case 8:
        if (PictureWaiting(9)) {
            FadeUp(9);
        } else if (counter == 0) {
            // Leaving 0 makes the rumble start only once. This branch does not wait for picture 9
            // to finish rising, so the land can scroll while it is still fading up.
            counter = 1;
            SoundFX::Play(SFX_VOLCANO_RUMBLE);
        } else if (counter > 0 && counter < 425) {
            ++counter;
            // The remainder brings the offset back before it runs off the picture: counter 65
            // gives -130, and counter 66 gives 132 % 131, so -1.
            if (P(9)) P(9)->imageX = -((2 * counter) % 131);  // the land scrolls, repeating every 131
        } else if (counter == 425) {
            step = 9;
            counter = 0;
            SoundFX::Stop(SFX_VOLCANO_RUMBLE);
            SoundFX::Play(SFX_IMPACT);
            FadeDown(9, SceneImage::FAST_FADE_SPEED);
        }
        break;
    case 9:
        if (PictureWaiting(10)) {
            FadeUp(10, SceneImage::FAST_FADE_SPEED);
        } else if (counter < 200) {
            ++counter;
        } else if (counter == 200 && CaptionWaiting(12)) {
            Appear(12);
            Song(2);
        } else if (CaptionOver(12) && CaptionWaiting(13)) {
            Appear(13);
        } else if (CaptionOver(13) && CaptionWaiting(14)) {
            Appear(14);
        } else if (CaptionOver(14) && CaptionWaiting(15)) {
            Appear(15);
            FadeMusicOut(80);
        } else if (CaptionOver(15)) {
            step = 10;
            counter = 0;
            FadeDown(10);
        }
        break;
    case 10:
        // The caption alone gates this branch, so song, picture and caption start in the same
        // call.
        if (CaptionWaiting(16)) {
            Song(3);
            FadeUp(11);
            Appear(16);
        } else if (CaptionOver(16) && P(11)) {
            FadeDown(11);
        } else if (!P(11)) {
            // Comes once P(11) is null, so the scene ends only after the last picture is gone and
            // not as soon as its fade begins.
            frame_done = 1;
        }
        break;
    default: break;
    }
}

void BossScene::DrawEffects() {
    if (rocket && counter < 400) {
        // The rocket advances here and not in Step, so its speed depends on how often the scene is
        // drawn.
        rocket_y += 1;
        // Matches the rectangle of picture 1, so the rocket shows only inside that picture. The
        // full viewport has to be restored afterwards, or later drawing would be cut to the same
        // window.
        ApplyCenteredViewport(189, 149, 262, 181);
        // Cycles through frames 0 to 3, holding each for two counts.
        plat::DrawImage(rocket_strip_, 303.0f, float(rocket_y), (counter % 8) / 2);
        ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    }
    if (step == 6 || step == 9) {
        const bool six = step == 6;
        // Fades in a straight line: 1 at counter 0, 0.5 at 100 and 0 at 200. The rectangles are
        // those of picture 7 in step 6 and picture 10 in step 9.
        plat::SetAlpha(float(200 - counter) / 200.0f);
        if (six) plat::DrawRect(159, 76, 321, 280);
        else plat::DrawRect(167, 81, 306, 269);
        plat::SetAlpha(1.0f);
    }
    if (step == 8 && counter > 100) {
        ApplyCenteredViewport(123, 130, 394, 219);
        for (int i = 0; i < 12; ++i) {
            // Twelve items 30 degrees apart close the circle, and the whole ring turns 2 degrees
            // per count.
            const double a = 30.0 * i + 2.0 * counter;
            // The ring has radius 56, and its centre moves right by 2 per count from x = 0 at
            // counter 100, reaching x = 400 at counter 300. The viewport of picture 9 hides the
            // items outside the picture, so they enter at its left edge and leave at its right.
            plat::DrawImage(item_strip_, float(SinDeg(a) * 56 + 2.0 * (counter - 100)), float(CosDeg(a) * 56 + 240),
                            (counter / 2) % 8);
        }
        ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    }
}

std::unique_ptr<GameScreen> MakeBossScene() { return std::make_unique<BossScene>(); }

}  // namespace kw
