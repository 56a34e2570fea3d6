/*
 * Runs a scripted cut-scene frame by frame: the derived scene's Step fills slots and starts fades,
 * and the drawing pass advances them. Pictures and captions change their alpha inside Draw, so a
 * fade moves only when its object is drawn. Skipping and closing share the ending flag, which
 * stops the script while the last transition plays out.
 */
#include "screens/story_scene.h"

#include "core/controls.h"
#include "core/dimensions.h"
#include "core/frames.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/transitions.h"

namespace kw {

// ---- SceneImage ---------------------------------------------------------------

std::unique_ptr<SceneImage> SceneImage::Create(const plat::Image& image, int x, int y, int width, int height,
                                               int imageX, int imageY) {
    auto p = std::make_unique<SceneImage>();
    p->image = image;
    p->x = x;
    p->y = y;
    p->width = width;
    p->height = height;
    p->imageX = imageX;
    p->imageY = imageY;
    return p;
}

// Alpha is kept, so a rise can begin from a half-faded picture. Clearing waiting is what later
// lets IsOver become true.
void SceneImage::FadeUp(float speed) {
    fadeSpeed = speed;
    waiting = 0;
    countdown = 0;
}

// Leaves waiting alone: a picture that never rose stays waiting and does not count as over.
void SceneImage::FadeDown(float speed, int add_background) {
    fadeSpeed = speed;
    addBackground = add_background;
    countdown = 1;
}

void SceneImage::Draw() {
    // The test precedes the addition, so alpha may end a little past 1 or below 0; IsOver
    // therefore compares with <=.
    if (countdown == 0 && alpha < 1.0f) alpha += fadeSpeed;
    else if (countdown == 1 && alpha > 0.0f) alpha -= fadeSpeed;
    if (alpha > 0.0f) {
        if (addBackground) {
            // Drawn before SetAlpha below, so the black has the full opacity both Draw methods
            // restore at their end. The colour must return to white or the picture would be tinted
            // black.
            plat::SetColor(0, 0, 0);
            plat::DrawRect(float(x), float(y), float(width), float(height));
            plat::SetColor(255, 255, 255);
        }
        // The window is a clip box: a window partly off the screen (as one
        // that starts above it) is cut by the screen's edges as well.
        plat::SetAlpha(alpha);
        ApplyCenteredViewport(x, y, width, height);
        ApplyCenteredOrigin(x, y);
        plat::DrawImage(image, float(imageX), float(imageY), 0);
    }
    ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
    ApplyCenteredOrigin(0, 0);
    plat::SetAlpha(1.0f);
}

// ---- SceneText ----------------------------------------------------------------

std::unique_ptr<SceneText> SceneText::Create(const std::string& text) {
    auto t = std::make_unique<SceneText>();
    t->text = text;
    return t;
}

void SceneText::Appear() {
    // After a full run idleCounter stays at IDLE_TIME, so this test fails for good and the caption
    // cannot restart.
    if (countdown == 1 && idleCounter == 0) {
        countdown = 0;
        waiting = 0;
    }
}

void SceneText::Draw() {
    // Three phases share this chain: rise, hold, fall. The frame that brings alpha to 1 still
    // belongs to the rise; the next one makes idleCounter 1, and at 250 countdown flips so the
    // fall starts a frame later.
    if (countdown == 0 && alpha < 1.0f && idleCounter == 0) {
        alpha += FADE_SPEED;
    } else if (countdown == 0) {
        idleCounter += 1;
        if (idleCounter == IDLE_TIME) countdown = 1;
    } else if (alpha > 0.0f) {
        alpha -= FADE_SPEED;
    }
    if (alpha > 0.0f && large_font) {
        plat::SetAlpha(alpha);
        large_font->draw(text, X, Y);
    }
    plat::SetAlpha(1.0f);
}

// ---- the shared loop ----------------------------------------------------------

void StoryScene::AddPicture(std::size_t slot, const std::string& name, int x, int y, int width, int height,
                            int imageX, int imageY) {
    // Slots may be filled in any order; the gaps this opens hold null and are skipped when
    // drawing.
    if (pictures.size() <= slot) pictures.resize(slot + 1);
    pictures[slot] = SceneImage::Create(plat::LoadImage("incbin::" + name), x, y, width, height, imageX, imageY);
}

void StoryScene::AddCaption(std::size_t slot, const std::string& text) {
    if (captions.size() <= slot) captions.resize(slot + 1);
    captions[slot] = SceneText::Create(text);
}

void StoryScene::Song(int slot) {
    if (music) music->selection(slot, 0);
}

void StoryScene::FadeMusicOut(float frames) {
    if (music) music->fadingVolume(BGM::FADEOUT, frames);
}

bool StoryScene::MusicPlaying() { return music && music->isPlaying(); }

void StoryScene::DrawPictures() {
    for (auto& p : pictures) {
        if (!p) continue;
        // The slot is emptied, not erased, so the script's slot numbers stay valid. A picture that
        // reaches zero in Draw is dropped in the next frame.
        if (p->IsOver()) p.reset();
        else p->Draw();
    }
}

void StoryScene::DrawCaptions() {
    for (auto& t : captions)
        if (t) t->Draw();
}

void StoryScene::DrawSkipPrompt() {
    // Tied to the last slot: the prompt vanishes once that slot is emptied, even if earlier
    // pictures remain.
    if (!ending && !pictures.empty() && pictures.back() && small_font) small_font->draw(SKIP_PROMPT, 0, 472);
}

void StoryScene::SkipAndClose() {
    FadeMusicOut(80);
    SoundFX::StopAll();
    polygon::Create(1);
    ending = true;
}

void StoryScene::Frame() {
    // Sampled once, before Step, so a transition started in this frame affects blocking and ending
    // only from the next one.
    transition_running_ = TransitionRunning();
    if (ending && !transition_running_) {
        frame_done = 1;
    } else {
        if (!ending) Step();
        input_blocked = transition_running_ ? 1 : 0;
        transition_running_ = false;
        // The frame_done test keeps a press from starting the closing star when Step has just
        // finished the scene.
        if ((ConfirmPressed(1) || EscapePressed()) && !frame_done) SkipAndClose();
        DrawPictures();
        DrawCaptions();
        DrawEffects();
        DrawSkipPrompt();
    }
    DrawTransitions();
    PresentScreen();
    if (frame_done) frame_number = NextFrame();
}

}  // namespace kw
