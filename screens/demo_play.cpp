/*
 * Plays a recorded run through a level until the recording ends or the player presses a button.
 * Enter loads the level grid first, because the hero's start and the effects on the "I" cells are
 * both taken from it. Frame notes the kind of ending in pending, keeps drawing while the closing
 * transition runs, and only then chooses the next frame.
 */
#include "screens/demo_play.h"

#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/raster.h"
#include "play/glitter.h"
#include "play/levelfile.h"
#include "play/levelgrid.h"
#include "play/stars.h"
#include "play/transitions.h"

namespace kw {

namespace {
constexpr int PANEL_FILL = 0x015478;
constexpr int PANEL_TINT = 0x016d9c;
constexpr int PROMPT_SHADOW = 0x007f7f;
constexpr int PROMPT_COLOUR = 0x00ffff;
}  // namespace

void DemoPlay::Enter() {
    titleflat_ = plat::LoadImage("incbin::kipwren_titleflat.png");
    banner_ = plat::LoadImage("incbin::kipwren_demo.png");
    backdrop_ = plat::LoadImage("incbin::worldbackground.png");
    wall_ = LoadDemoWallStrip();
    LoadTileImages(tiles_);

    // The demo level is the first of world 0; the play position the title
    // left stays as it was.
    const int world = current_world, level = current_level;
    // ReadLevelFile is handed only its outputs, so the level is chosen through these globals,
    // which are put back right after the call.
    current_world = 0;
    current_level = 1;
    int col = 1, row = 1, time = 0;
    ReadLevelFile(col, row, time);
    current_world = world;
    current_level = level;

    // Grid cells are 16 pixels wide and high: column 3, row 5 puts the hero at 48, 80.
    hero = AutoPlayer::CreateAuto(col * 16, row * 16);
    hero->Movement();  // reads the recording and plays its first frame
    // The provider holds the hero weakly, so it does not keep him alive, and it answers false once
    // he is gone.
    SetHeroPositionProvider([h = std::weak_ptr<AutoPlayer>(hero)](float& x, float& y) {
        auto p = h.lock();
        if (!p) return false;
        x = float(p->x);
        y = float(p->y);
        return true;
    });

    PaintBackdrop();
    polygon::Create(0);
    for (int index = 0; index < GRID_COLUMNS * GRID_ROWS; ++index) {
        const int c = index % GRID_COLUMNS, r = index / GRID_COLUMNS;
        if (level_grid[c][r][0] == "I") {
            // The added 8 centres the effect in its cell: column 3, row 2 gives 56, 40.
            spinstars::Create(c * 16 + 8, r * 16 + 8, 32, 32, 8);
            Shiny::Create(c * 16 + 8, r * 16 + 8);
        }
    }
}

void DemoPlay::Leave() { SetHeroPositionProvider(nullptr); }

// The panel and the tiled backdrop behind the level never change: they are
// painted once into a picture of their own, which every frame lays down in
// one opaque copy.
void DemoPlay::PaintBackdrop() {
    {
        // The block closes before the picture is cropped, so the viewport set for the tiles does
        // not last beyond the painting.
        DrawStateScope restore;
        plat::Cls();
        DrawPanel(0, 0, GAME_WIDTH, GAME_HEIGHT, PANEL_FILL, PANEL_TINT, 0);
        ApplyCenteredViewport(8, 56, 624, 368);
        plat::TileImage(backdrop_, 0, 0);
    }
    // backdrop_ goes in as the tile and comes out as the finished picture, so a second call
    // without loading the tile again would tile the whole picture.
    backdrop_ = plat::CreateImage(plat::Screen().Crop(screen_x_offset, screen_y_offset, GAME_WIDTH, GAME_HEIGHT));
    plat::Cls();
}

void DemoPlay::Frame() {
    const bool running = TransitionRunning();
    if (pending != Ending::None && !running) {
        frame_done = 1;
        frame_number = pending == Ending::Press ? FRAME_TITLE : FRAME_INTRO;
    } else {
        input_blocked = running ? 1 : 0;
        plat::DrawImage(backdrop_, 0, 0);  // the panel with the tiled backdrop
        TileDrawOptions options;
        options.demo = true;
        DrawTiles(tiles_, wall_, tile_counter, options);
        ApplyCenteredOrigin(0, 0);
        plat::DrawImage(banner_, 153, 5);
        plat::SetScale(0.5f, 0.5f);
        plat::DrawImage(titleflat_, 212, 436);
        plat::SetScale(1.0f, 1.0f);
        AdvanceTileAnimation(tile_counter);
        UpdateEffects();
        hero->Update();
        // While a transition runs the hero is still updated, but Movement is not called, so the
        // recording stands still.
        if (!running) {
            // The end of the recording is tested first, so a press in that same frame does not
            // change where the demo goes.
            if (hero->automoveover == 1) {
                pending = Ending::EndOfRecording;
                polygon::Create(1);
                if (music) music->fadingVolume(BGM::FADEOUT, 80);
                input_blocked = 1;
            } else if (ConfirmPressed(1) || EscapePressed()) {
                // Back to the title, its music going on.
                pending = Ending::Press;
                polygon::Create(1);
                input_blocked = 1;
            } else {
                hero->Movement();
            }
        }
    }
    // The counter takes 41 values, 0 to 40: the prompt shows for 20 frames and is hidden for 21.
    prompt_counter = prompt_counter >= 40 ? 0 : prompt_counter + 1;
    if (prompt_counter < 20) DrawTitleText(PROMPT, 216, 228, PROMPT_SHADOW, PROMPT_COLOUR);
    DrawTransitions();
    PresentScreen();
}

std::unique_ptr<GameScreen> MakeDemoPlay() { return std::make_unique<DemoPlay>(); }

}  // namespace kw
