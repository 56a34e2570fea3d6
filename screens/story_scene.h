// The story scenes' engine: pictures shown through windows that fade up and
// down (SceneImage), captions that fade in under them, hold and fade out by
// themselves (SceneText), and the frame loop the three scenes share
// (StoryScene). A scene's script owns slots of pictures and captions and
// advances through numbered steps, one decision per frame, asking the
// pictures and captions where they stand.
//
// Fades are 32-bit floats added once per drawn frame, so their lengths are
// exact frame counts: at 0.01 a picture takes 101 frames to reach 1 and 102
// to fall back to 0; a caption rises in 51, holds 250 and falls in 52.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/gamescreen.h"
#include "platform/image.h"

namespace kw {

class SceneImage {
public:
    static constexpr float SLOW_FADE_SPEED = 0.005f;
    static constexpr float NORMAL_FADE_SPEED = 0.01f;
    static constexpr float FAST_FADE_SPEED = 0.2f;

    float fadeSpeed = NORMAL_FADE_SPEED;  // alpha change per drawn frame
    plat::Image image;                    // frame 0 is drawn, handle at its top-left
    int x = 0, y = 0;                     // the window's top-left corner on the screen
    int imageX = 0, imageY = 0;           // the picture's corner relative to the window
    int width = 0, height = 0;            // the window; the picture is clipped to it
    float alpha = 0.0f;
    int countdown = 1;  // 1 while not rising (waiting or falling), 0 while rising or shown
    int waiting = 1;    // 1 until the first fade-up
    int addBackground = 0;  // while falling, black is laid over the window first

    static std::unique_ptr<SceneImage> Create(const plat::Image& image, int x, int y, int width, int height,
                                              int imageX, int imageY);
    void FadeUp(float speed);
    void FadeDown(float speed, int add_background);
    int isWaiting() const { return waiting; }
    int isFadingUp() const { return countdown == 0 && alpha < 1.0f; }
    int IsOver() const { return alpha <= 0.0f && countdown == 1 && waiting == 0; }
    // One frame: the fade advances, then the picture is drawn in its window.
    void Draw();
};

class SceneText {
public:
    static constexpr float FADE_SPEED = 0.02f;
    static constexpr int X = 184;
    static constexpr int Y = 360;
    static constexpr int IDLE_TIME = 250;

    std::string text;  // a line feed starts a line 16 pixels lower
    float alpha = 0.0f;
    int idleCounter = 0;  // frames shown at full opacity
    int countdown = 1;    // 1 while not rising (waiting or fading out)
    int waiting = 1;      // 1 until first shown

    static std::unique_ptr<SceneText> Create(const std::string& text);
    int isWaiting() const { return waiting; }
    int IsOver() const { return alpha <= 0.0f && countdown == 1 && waiting == 0; }
    // Starts the caption; a caption starts once, later calls do nothing.
    void Appear();
    void Draw();
};

// The loop the three scenes share. Each frame: note the transitions; end once
// the closing one is gone; else run the script's step; block input while a
// transition runs; skip on a confirm or Escape hit (fade the music out, stop
// the effects, close with the star and end); draw the pictures in slot order
// (dropping those that are over), the captions, the script's own effects and
// the skip prompt; the transitions last; present.
class StoryScene : public GameScreen {
public:
    void Frame() override;

    // The script's state, visible to tests.
    int step = 0;
    int counter = 0;  // the step-local frame counter
    bool ending = false;
    std::vector<std::unique_ptr<SceneImage>> pictures;  // an empty slot is skipped
    std::vector<std::unique_ptr<SceneText>> captions;

    static constexpr const char* SKIP_PROMPT = "PRESS START OR JUMP BUTTON TO SKIP CUT-SCENE";

protected:
    // One frame of the script's steps (only while the scene is not ending).
    virtual void Step() = 0;
    // The script's own effects, drawn after the captions.
    virtual void DrawEffects() {}
    // The frame the scene hands over to, whether played out or skipped.
    virtual int NextFrame() const = 0;

    // Loads "incbin::" + name into slot `slot` with its window.
    void AddPicture(std::size_t slot, const std::string& name, int x, int y, int width, int height, int imageX = 0,
                    int imageY = 0);
    void AddCaption(std::size_t slot, const std::string& text);

    // The script's questions about its slots; an empty slot is neither
    // waiting nor rising, and over.
    SceneImage* P(std::size_t slot) const { return slot < pictures.size() ? pictures[slot].get() : nullptr; }
    SceneText* T(std::size_t slot) const { return slot < captions.size() ? captions[slot].get() : nullptr; }
    bool PictureWaiting(std::size_t slot) const { return P(slot) && P(slot)->isWaiting(); }
    bool PictureRising(std::size_t slot) const { return P(slot) && P(slot)->isFadingUp(); }
    bool PictureOver(std::size_t slot) const { return !P(slot) || P(slot)->IsOver(); }
    bool CaptionWaiting(std::size_t slot) const { return T(slot) && T(slot)->isWaiting(); }
    bool CaptionOver(std::size_t slot) const { return !T(slot) || T(slot)->IsOver(); }
    void FadeUp(std::size_t slot, float speed = SceneImage::NORMAL_FADE_SPEED) {
        if (P(slot)) P(slot)->FadeUp(speed);
    }
    void FadeDown(std::size_t slot, float speed = SceneImage::NORMAL_FADE_SPEED, int background = 0) {
        if (P(slot)) P(slot)->FadeDown(speed, background);
    }
    void Appear(std::size_t slot) {
        if (T(slot)) T(slot)->Appear();
    }
    void EmptyCaption(std::size_t slot) {
        if (slot < captions.size()) captions[slot].reset();
    }
    void EmptyPicture(std::size_t slot) {
        if (slot < pictures.size()) pictures[slot].reset();
    }
    // Selects a song of the scene's playlist, or fades the music (when there
    // is a player).
    static void Song(int slot);
    static void FadeMusicOut(float frames);
    static bool MusicPlaying();

    // The parts of the frame loop, for a scene whose loop differs.
    void DrawPictures();
    void DrawCaptions();
    void DrawSkipPrompt();
    void SkipAndClose();

    bool transition_running_ = false;
};

}  // namespace kw
