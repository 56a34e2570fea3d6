// The intro: twenty-one pictures and fifteen captions from the snow planet in
// space to Kip's rocket leaving it, with the meteor, the white flash over the
// three panels of the first impact and the rocket's lift-off drawn over them.
#include "core/frames.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "screens/story_scenes.h"

namespace kw {

// Everything the later steps name by number is set up here, so this has to run before Step() or
// DrawEffects(). Pictures count from 0 while the file names count from 1: P(3) is intro4.png. The
// window sizes matter beyond this table, because Step() shifts pictures by whole window widths and
// DrawEffects() repeats some of these rectangles as literals; a changed window must be changed
// there too.
void IntroScene::Enter() {
    struct Window {
        const char* name;
        int x, y, w, h;
    };
    static const Window windows[21] = {
        {"intro1.png", 220, 65, 200, 285},  {"intro2.png", 189, 108, 262, 200}, {"intro3.png", 120, 75, 400, 266},
        {"intro4.png", 111, 65, 418, 285},  {"intro5.png", 189, 1, 262, 174},   {"intro6.png", 24, 124, 320, 263},
        {"intro7.png", 326, 194, 308, 251}, {"intro8.png", 198, 102, 243, 212}, {"intro9.png", 154, 81, 331, 254},
        {"intro10.png", 119, 71, 402, 274}, {"intro11.png", 197, 0, 245, 342},  {"intro12.png", 117, 58, 405, 300},
        {"intro13.png", 208, 76, 223, 264}, {"intro14.png", 195, 0, 250, 347},  {"intro15.png", 227, 120, 186, 176},
        {"intro16.png", 194, -16, 252, 368}, {"intro17.png", 102, 76, 196, 264}, {"intro18.png", 347, 86, 185, 243},
        {"intro19.png", 102, 76, 196, 264}, {"intro20.png", 214, 133, 212, 150}, {"intro21.png", 112, 74, 415, 267},
    };
    for (std::size_t i = 0; i < 21; ++i)
        AddPicture(i, windows[i].name, windows[i].x, windows[i].y, windows[i].w, windows[i].h);

    // Caption 19 is the highest number used, hence twenty slots. Numbers 10, 13 to 15 and 17 get
    // no text, and Step() does not ask for them.
    captions.resize(20);
    AddCaption(0, "IN THE DEEPEST AREA OF THE UNIVERSE,\nTHERE IS A PLANET; WITH CREATURES\nMADE UP OF SNOW.");
    AddCaption(1, "ONE DAY, KIP WREN WAS RELAXING IN\nTHE COLD AIR...");
    AddCaption(2, "...UNTIL...");
    AddCaption(3, "A BURNING METEOR CRASHED BY THE\nMOUNTAINS! THE FIRE QUICKLY SPREADS,\nFILLING THE SKY WITH DARK SMOKE.");
    AddCaption(4, "WHAT IS STRANGE IS THAT THE CLIMATE\nIS FRIGID, SO WHY IS THE FIRE STILL\nBURNING?");
    AddCaption(5, "SHORTLY, ANOTHER METEOR HAS CRASHED\nINTO A MOUNTAIN! WHAT IS HAPPENING\nTO THIS PLANET?\n");
    AddCaption(6, "KIP WREN IS NOW WORRIED THAT HIS\nPLANET COULD BE IN GREAT DANGER!");
    AddCaption(7, "THE WORSE HAS HAPPENED! AS YET\nANOTHER METEOR CRASHED, THIS TIME,\nIT CRASHED INTO THE VILLAGE!");
    AddCaption(8, "AFTER THE DEVASTATING CRASH, KIP\nRAN TO THE SHRINE TO WARN THE\nELDER ABOUT THE DEADLY METEOR SHOWER.");
    AddCaption(9, "WHEN KIP WREN ENTERED THE SHRINE,\nHE NOTICED THE ELDER WAS ALREADY\nAWARE OF THE METEOR SHOWER.");
    AddCaption(11, "THOSE SHINY STARS, THE \"POWER ITEMS\",\nARE USED TO REPEL ANY EXTREME HEAT FROM\n"
                   "ENTERING BY THEIR COLD, RADIENT GLOW.");
    AddCaption(12, "BECAUSE THERE ARE ONLY A FEW OF THEM,\nTHEY ARE NOT POWERFUL ENOUGH TO REPEL\n"
                   "THE HOT METEORS AWAY. IS THIS THE END?");
    AddCaption(16, "FOR THE SAKE OF THEIR LIVES, KIP WREN\nDECIDED TO VENTURE INTO SPACE TO\nFIND MORE \"POWER ITEMS\"!");
    AddCaption(18, "KIP WREN PREPARES FOR LIFT OFF AS HE\nPROMISED HIS FOLKS, AND THE ELDER, TO\n"
                   "SAVE THE PLANET FROM MELTING.");
    AddCaption(19, "THE \"POWER ITEMS\" ARE THE ONLY WAY TO\nSAVE THE PLANET. GOOD LUCK, KIP WREN!");

    // The meteor's handle goes to the middle of its 101 by 243 frame because DrawEffects() turns
    // and scales it, and both work around the handle.
    meteor_strip_ = plat::LoadAnimImage("incbin::meteorblast.png", 101, 243, 0, 5);
    if (meteor_strip_) plat::MidHandleImage(meteor_strip_);
    rocket_strip_ = plat::LoadAnimImage("incbin::introrocket.png", 33, 91, 0, 5);
    if (music) IntroMusic();
}

int IntroScene::NextFrame() const { return FRAME_FRESH_START; }

// Takes at most one branch of the current step per call: the first true condition wins, so the
// order of the conditions is the order of events. counter times the pauses and is shared with
// DrawEffects(). A step that has counted sets it back to 0 before handing on, and the steps that
// do not count leave it at 0 for the next.
void IntroScene::Step() {
    SceneImage* p0 = P(0);
    switch (step) {
    case 0:
        if (PictureWaiting(0)) {
            FadeUp(0);
            Song(0);
        } else if (!PictureRising(0) && CaptionWaiting(0)) {
            Appear(0);
        } else if (counter < 100 && !CaptionWaiting(0)) {
            // counter stops at 100 while the picture pans, and the last stretch takes it on to
            // 170: a hundred calls of rest before the pan and seventy after it.
            ++counter;
        } else if (counter == 100 && p0 && p0->imageX > -296) {
            p0->imageX -= 1;  // the view pans across space to the planet
        } else if (p0 && p0->imageX == -296 && counter < 170) {
            ++counter;
        } else if (counter == 170) {
            step = 1;
            EmptyCaption(0);
            counter = 0;
        }
        break;
    case 1:
        if (PictureWaiting(1)) {
            FadeDown(0);
            FadeUp(1);
        } else if (!PictureRising(1) && P(1) && P(1)->imageY > -260) {
            P(1)->imageY -= 1;  // down from the sky to the land
        } else if (P(1) && P(1)->imageY == -260 && counter < 100) {
            ++counter;
        } else if (counter == 100) {
            step = 2;
            counter = 0;
        }
        break;
    case 2:
        if (PictureWaiting(2)) {
            FadeDown(1);
            FadeUp(2);
        } else if (!PictureRising(2) && CaptionWaiting(1)) {
            Appear(1);
        } else if (CaptionOver(1)) {
            // counter needs no reset: step 1 left it at 0 and this step does not touch it. Step 3
            // relies on that to start the meteor.
            step = 3;
            EmptyCaption(1);
        }
        break;
    case 3:
        if (PictureWaiting(3)) {
            FadeDown(2);
            FadeUp(3);
        } else if (!PictureRising(3) && CaptionWaiting(2)) {
            Appear(2);
            FadeMusicOut(80);
        } else if (!MusicPlaying() && !meteor && counter == 0) {
            // The meteor waits for the music to have faded out.
            meteor = 1;
            SoundFX::Play(SFX_METEOR_FALL);
        } else if (counter < 225 && meteor) {
            // The flight lasts 225 counts because that is where the scale in DrawEffects() reaches
            // 0: 2.25 - 225 / 100.
            ++counter;
        } else if (counter == 225) {
            EmptyCaption(2);
            step = 4;
            counter = 0;
        }
        break;
    case 4:
        if (PictureWaiting(4)) {
            meteor = 0;
            FadeDown(3);
            FadeUp(4);
        } else if (!PictureRising(4) && P(4) && P(4)->imageX == 0 && counter == 0) {
            // The window is 262 wide, so this brings the second half of the picture into view.
            // Testing counter == 0 keeps it from happening again once the blast has put imageX
            // back to 0.
            P(4)->imageX = -262;  // Kip in alarm
            SoundFX::Play(SFX_IMPACT);
        } else if (counter < 25 && P(4) && P(4)->imageX == -262) {
            ++counter;
        } else if (counter == 25 && PictureWaiting(5)) {
            // counter waits at 25 while picture 5 is started, then runs on to 50, where picture 6
            // is started the same way.
            FadeUp(5, SceneImage::FAST_FADE_SPEED);
        } else if (counter >= 25 && counter < 50) {
            ++counter;
        } else if (counter == 50 && PictureWaiting(6)) {
            FadeUp(6, SceneImage::FAST_FADE_SPEED);
        } else if (counter >= 50 && counter < 75) {
            ++counter;
        } else if (counter == 75 && !flash) {
            // The blast: every panel shows its other half under the flash.
            SoundFX::Play(SFX_BLAST);
            // Picture 4 returns to its first half, while 5 and 6 move on by their window widths,
            // 320 and 308.
            if (P(4)) P(4)->imageX = 0;
            if (P(5)) P(5)->imageX = -320;
            if (P(6)) P(6)->imageX = -308;
            flash = 1;
        } else if (flash && counter < 125) {
            ++counter;
        } else if (flash && counter == 125) {
            // Counts 75 to 125 belong to the flash and 125 to 175 to a rest on the changed panels.
            // Clearing flash is what lets the next branch go on counting.
            flash = 0;
        } else if (!flash && counter >= 125 && counter < 175) {
            ++counter;
        } else if (counter == 175) {
            step = 5;
            counter = 0;
        }
        break;
    case 5:
        if (PictureWaiting(7)) {
            Song(1);
            FadeDown(4, SceneImage::NORMAL_FADE_SPEED, 1);
            FadeDown(5, SceneImage::NORMAL_FADE_SPEED, 1);
            FadeDown(6, SceneImage::NORMAL_FADE_SPEED, 1);
            FadeUp(7);
        } else if (!PictureRising(7) && CaptionWaiting(3)) {
            Appear(3);
        } else if (CaptionOver(3) && CaptionWaiting(4)) {
            Appear(4);
        } else if (CaptionOver(4) && counter == 0) {
            SoundFX::Play(SFX_IMPACT);
            // Moving counter off 0 makes the sound play once and starts the wait up to 40.
            counter = 1;
        } else if (counter > 0 && counter < 40) {
            ++counter;
        } else if (counter == 40) {
            step = 6;
            EmptyCaption(3);
            EmptyCaption(4);
            counter = 0;
        }
        break;
    case 6:
        // This step starts on counter and not on PictureWaiting(), so step 5 must hand it over as
        // 0; otherwise the change of picture and the blast would be skipped.
        if (counter == 0) {
            FadeUp(8, SceneImage::FAST_FADE_SPEED);
            FadeDown(7, SceneImage::FAST_FADE_SPEED);
            counter = 1;
            SoundFX::Stop(SFX_IMPACT);
            SoundFX::Play(SFX_BLAST);
        } else if (counter < 50) {
            ++counter;
        } else if (CaptionWaiting(5)) {
            Appear(5);
        } else if (CaptionOver(5) && CaptionWaiting(6)) {
            Appear(6);
        } else if (CaptionOver(6) && counter == 50) {
            SoundFX::Play(SFX_IMPACT);
            // counter rests at 50 while captions 5 and 6 run. The value 51 records that the sound
            // has been started and begins the wait up to 100.
            counter = 51;
        } else if (counter > 50 && counter < 100) {
            ++counter;
        } else if (counter == 100) {
            step = 7;
            EmptyCaption(5);
            EmptyCaption(6);
            counter = 0;
        }
        break;
    case 7:
        if (counter == 0) {
            FadeDown(8, SceneImage::FAST_FADE_SPEED);
            FadeUp(9, SceneImage::FAST_FADE_SPEED);
            counter = 1;
            SoundFX::Stop(SFX_IMPACT);
            SoundFX::Play(SFX_BLAST);
        } else if (counter < 40) {
            ++counter;
        } else if (CaptionWaiting(7)) {
            Appear(7);
        } else if (CaptionOver(7)) {
            step = 8;
            EmptyCaption(7);
            counter = 0;
        }
        break;
    case 8:
        if (PictureWaiting(10)) {
            FadeUp(10);
            FadeDown(9, SceneImage::NORMAL_FADE_SPEED, 1);
        } else if (!PictureRising(10) && CaptionWaiting(8)) {
            Appear(8);
        } else if (CaptionOver(8)) {
            step = 9;
            EmptyCaption(8);
        }
        break;
    case 9:
        // The empty PictureRising() branch below holds back the rest of the chain; without it the
        // pan would begin during the fade. Later steps use the same pattern.
        if (PictureWaiting(11)) {
            FadeDown(10);
            FadeUp(11);
        } else if (PictureRising(11)) {
        } else if (P(11) && P(11)->imageY > -494) {
            // Steps of 2 meet -494 only from an even imageY. From an odd one, -493 would go to
            // -495, the equality test below would fail and the music would not be faded out here.
            P(11)->imageY -= 2;  // down the shrine from its crystal to its door
        } else if (P(11) && P(11)->imageY == -494 && counter == 0) {
            FadeMusicOut(80);
            counter = 1;
        } else if (counter < 100) {
            ++counter;
        } else {
            step = 10;
            FadeDown(11);
            counter = 0;
        }
        break;
    case 10:
        if (PictureWaiting(12)) {
            FadeUp(12);
            Song(2);
        } else if (PictureRising(12)) {
        } else if (CaptionWaiting(9)) {
            Appear(9);
        } else if (CaptionOver(9)) {
            step = 11;
            EmptyCaption(9);
            FadeDown(12);
        }
        break;
    case 11:
        if (PictureWaiting(13)) {
            FadeUp(13);
        } else if (PictureRising(13)) {
        } else if (CaptionWaiting(11)) {
            Appear(11);
        } else if (CaptionOver(11)) {
            step = 12;
            EmptyCaption(11);
            FadeDown(13);
        }
        break;
    case 12:
        if (PictureWaiting(14)) {
            FadeUp(14);
        } else if (PictureRising(14)) {
        } else if (CaptionWaiting(12)) {
            Appear(12);
        } else if (!CaptionOver(12)) {
        } else if (!PictureOver(14)) {
            // This step waits until its picture is over: both calls repeat until PictureOver(14)
            // is true, and only then does step 13 get to start Song(3).
            FadeDown(14);
            FadeMusicOut(80);
        } else {
            step = 13;
            EmptyCaption(12);
        }
        break;
    case 13:
        if (PictureWaiting(15)) {
            FadeUp(15);
            Song(3);
        } else if (PictureRising(15)) {
        } else if (CaptionWaiting(16)) {
            Appear(16);
        } else if (CaptionOver(16)) {
            FadeDown(15);
            EmptyCaption(16);
            step = 14;
        }
        break;
    case 14:
        // Pictures 16 and 17 stand side by side, the left window ending at x 298 and the right one
        // starting at 347. The second waits for the first to finish rising.
        if (PictureWaiting(16)) {
            FadeUp(16);
        } else if (PictureRising(16)) {
        } else if (PictureWaiting(17)) {
            FadeUp(17);
        } else if (PictureRising(17)) {
        } else if (counter < 50) {
            ++counter;
        } else {
            FadeDown(17);
            FadeUp(18);  // over picture 16, in the same window
            step = 15;
            counter = 0;
        }
        break;
    case 15:
        if (PictureRising(18)) {
        } else if (counter < 50) {
            ++counter;
        } else {
            // Picture 16 stays until 18 has fully risen over it, so the window does not fall empty
            // between the two.
            FadeDown(16);
            FadeDown(18, SceneImage::NORMAL_FADE_SPEED, 1);
            step = 16;
            counter = 0;
        }
        break;
    case 16:
        if (PictureWaiting(19)) {
            FadeUp(19);
        } else if (PictureRising(19)) {
        } else if (CaptionWaiting(18)) {
            Appear(18);
            // The shift is one window width, 212. It comes in the same call as rocket = 1, so the
            // drawn rocket replaces the painted one without a gap.
            if (P(19)) P(19)->imageX = -212;  // the pad without its painted rocket
            rocket = 1;
        } else if (!CaptionOver(18)) {
        } else if (counter == 0) {
            // From here counter is the timetable of the lift-off, read by DrawEffects() as well:
            // the rocket stands up to 99 and climbs from 100 to 199, the music fade starts at 200
            // and the step ends at 300. Setting 1, 101 and 201 by hand makes each event happen
            // once.
            SoundFX::Play(SFX_ROCKET_ENGINE);
            counter = 1;
        } else if (counter < 100) {
            ++counter;
        } else if (counter == 100) {
            counter = 101;
            SoundFX::Stop(SFX_ROCKET_ENGINE);
            SoundFX::Play(SFX_TWINKLE);
        } else if (counter < 200) {
            ++counter;
        } else if (counter == 200) {
            FadeMusicOut(80);
            counter = 201;
        } else if (counter < 300) {
            ++counter;
        } else {
            FadeDown(19);
            FadeUp(20);
            Appear(19);
            step = 17;
            EmptyCaption(18);
            counter = 0;
            Song(4);
        }
        break;
    case 17:
        if (CaptionOver(19)) {
            // The fade is asked for again on each call while P(20) exists. The scene is done only
            // when P(20) has become null.
            if (P(20)) FadeDown(20);
            else frame_done = 1;
        }
        break;
    default: break;
    }
}

// Besides drawing, this moves meteor_anim and rocket_rise on, so it has to run once per Step(); a
// second call for the same count would make the rocket climb too fast.
void IntroScene::DrawEffects() {
    if (meteor && step == 3) {
        // The meteor comes in from the left behind the range, shrinking.
        ApplyCenteredViewport(111, 65, 418, 285);
        plat::SetRotation(90.0f);
        // At counter 0 the meteor is 2.25 times its size at x -180, at 100 it is 1.25 times at x
        // 30, and at 225 it has shrunk to nothing.
        const float s = 2.25f - float(counter) / 100.0f;
        plat::SetScale(s, s);
        plat::DrawImage(meteor_strip_, float(counter) * 2.1f - 180.0f, 216.0f, meteor_anim / 2);
        // The count runs from 0 to 7 and is halved for drawing, so frames 0 to 3 last two draws
        // each.
        meteor_anim = meteor_anim + 1 == 8 ? 0 : meteor_anim + 1;
        // Rotation, scale and viewport outlast this block, so they are put back for whatever is
        // drawn next.
        plat::SetRotation(0.0f);
        plat::SetScale(1.0f, 1.0f);
        ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    }
    // Three counts in five are covered: 75 and 76 leave the panels visible, 77 to 79 hide them.
    // The rectangles are the windows of pictures 4, 5 and 6.
    if (flash && counter % 5 >= 2) {
        plat::DrawRect(189, 1, 262, 174);
        plat::DrawRect(24, 124, 320, 263);
        plat::DrawRect(326, 194, 308, 251);
    }
    if (rocket) {
        if (counter < 100) {
            rocket_frame = (counter % 4) / 2;
        } else if (counter < 200) {
            rocket_frame = counter % 4;
            // The climb gains one pixel per draw every ten counts, from 1 at count 100 to 10 at
            // count 190. Drawn once per count it adds up to 550, which takes the rocket from y 192
            // to -358. It is still drawn in step 17, but lies outside the window by then.
            rocket_rise += 1 + (counter - 100) / 10;
        }
        // This is the window of picture 19, whose bottom edge is 133 + 150 = 283. A rocket frame
        // is 91 high, so at y 192 it stands exactly on that edge.
        ApplyCenteredViewport(214, 133, 212, 150);
        plat::DrawImage(rocket_strip_, 303.0f, float(192 - rocket_rise), rocket_frame);
        ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    }
}

std::unique_ptr<GameScreen> MakeIntroScene() { return std::make_unique<IntroScene>(); }

}  // namespace kw
