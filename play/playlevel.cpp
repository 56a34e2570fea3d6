#include "play/playlevel.h"

#include <memory>
#include <string>

#include "play/boss_api.h"
#include "core/controls.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "play/bars.h"
#include "play/blast.h"
#include "core/cursor.h"
#include "play/death.h"
#include "core/effects.h"
#include "play/glitter.h"
#include "play/hero.h"
#include "play/levelactions.h"
#include "play/levelclear.h"
#include "play/levelfile.h"
#include "play/levelgrid.h"
#include "play/messagebox.h"
#include "play/pause.h"
#include "play/portal.h"
#include "play/poweritem.h"
#include "play/secret.h"
#include "play/stars.h"
#include "play/tiles.h"
#include "play/transitions.h"

namespace kw {

LevelPlayState level_play;

bool IsBossFightLevel() { return current_world == BOSS_WORLD && current_level == BOSS_LEVEL; }

namespace {

constexpr int AFTER_BOSS_SONG = 7;
constexpr int SECRET_ROOM_TIME = 100;
constexpr int MAX_SCORE = 9999995;

// The pictures of a level. The tile pictures are the same in every world and
// are kept; a world's bars, walls and backgrounds are loaded when the world
// changes.
struct LevelPictures {
    bool tiles_loaded = false;
    TileImages tiles;
    int world = -1;
    LevelBarImages bars;
    plat::Image wall;
    plat::Image background;
    plat::Image wall_2;  // the boss level after the rebuild
    plat::Image background_2;
};

LevelPictures& Pictures() {
    static LevelPictures pictures;
    return pictures;
}

std::string WorldImage(const std::string& prefix, int world, const std::string& suffix) {
    return "incbin::" + prefix + std::to_string(world) + suffix;
}

void LoadWorldPictures(int world) {
    LevelPictures& p = Pictures();
    if (!p.tiles_loaded) {
        LoadTileImages(p.tiles);
        p.bars.infinity = plat::LoadImage("incbin::infinitesymbol.png");
        PreloadEffectImages();
        PreloadPowerItemImages();
        PreloadLevelClearImages();
        PreloadDeathImages();
        p.tiles_loaded = true;
    }
    if (p.world == world) return;
    p.world = world;
    p.bars.stats = plat::LoadImage(WorldImage("stats_w", world, ".png"));
    p.bars.stats_bg = plat::LoadImage(WorldImage("stats_bg_w", world, ".png"));
    p.wall = LoadWallStrip(world);
    p.background = plat::LoadImage(WorldImage("world", world, "background.png"));
    p.bars.stats_bottom = plat::LoadImage(WorldImage("stats_bottom_w", world, ".png"));
    if (world == BOSS_WORLD) {
        p.wall_2 = LoadWallStrip(world, true);
        p.background_2 = plat::LoadImage(WorldImage("world", world, "background_2.png"));
    } else {
        p.wall_2.reset();
        p.background_2.reset();
    }
}

// What level play holds for one attempt besides its state.
struct Attempt {
    std::shared_ptr<LevelBoss> boss;
    std::shared_ptr<LevelRebuild> rebuild;
    std::unique_ptr<MessageBox> box;
    Menu pause_menu;
    plat::Image wall;        // the wall strip drawn now
    plat::Image background;  // the background drawn now
};

// The first start cell found is kept by the reader; a level without one
// starts the hero on the first free cell of the field, so that he always
// enters inside it.
void EnsureStartCell(int& column, int& row) {
    if (column >= 0 && column < GRID_COLUMNS && row >= 0 && row < GRID_ROWS) return;
    for (int r = 4; r <= 25; ++r)
        for (int c = 1; c <= 38; ++c)
            if (level_grid[c][r][0] == "0") {
                column = c;
                row = r;
                return;
            }
    column = 1;
    row = 4;
}

void LoadWorldLevel(LevelPlayState& s, Attempt& a) {
    // No input while the level comes in; the world's song starts.
    input_blocked = 1;
    if (music) {
        WorldMusic(current_world);
        music->selection(0, 0);
    }
    // The world's pictures.
    LoadWorldPictures(current_world);
    a.wall = Pictures().wall;
    a.background = Pictures().background;
    // The grid starts empty, so nothing of an earlier level stays in the
    // cells the level file does not cover.
    ClearLevelGrid();
    int column = -1, row = -1, time = 0;
    ReadLevelFile(column, row, time);
    EnsureStartCell(column, row);
    s.start_column = column;
    s.start_row = row;
    s.time_left = time < 0 ? 0 : time;
    OnLevelLoaded();
    // The attempt's score starts where the score stands.
    peak_score = score;
    start_score = score;
    // The best score shown in the bar: the world's record until the run beats it.
    if (IsWorld(current_world)) {
        if (shown_best_score == 0) shown_best_score = best_scores[current_world - 1];
        if (shown_best_score_level == 0) shown_best_score_level = best_score_levels[current_world - 1];
    }
    level_start_best_score = shown_best_score;
    level_start_best_score_level = shown_best_score_level;
    // The star opens the picture.
    polygon::Create(0);
}

void EnterLevel(LevelPlayState& s, Attempt& a) {
    // A fresh attempt.
    s = LevelPlayState{};
    s.entry_level = current_level;
    ResetTileAnimation();
    SetAttackItemWanted(0);
    LoadWorldLevel(s, a);
    MakePauseMenu(a.pause_menu);
    // The power items sparkle.
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLUMNS; ++c)
            if (level_grid[c][r][0] == "I") {
                spinstars::Create(16 * c + 8, 16 * r + 8, 32, 32, 8);
                Shiny::Create(16 * c + 8, 16 * r + 8);
            }
    // The boss level: the boss, and no exit until the rebuild places its own.
    if (IsBossFightLevel()) {
        a.boss = MakeLevelBoss();
        bool exit_taken = false;
        for (int r = 0; r < GRID_ROWS && !exit_taken; ++r)
            for (int c = 0; c < GRID_COLUMNS && !exit_taken; ++c)
                if (level_grid[c][r][0] == "4") {
                    level_grid[c][r][0] = "0";
                    exit_taken = true;
                }
    }
}

bool HeroAt(float& x, float& y) {
    bool found = false;
    effect_list.Each<player>([&](player& p, const plat::LinkPtr&) {
        if (found) return;
        x = float(p.x);
        y = float(p.y);
        found = true;
    });
    return found;
}

void BossStart(LevelPlayState& s, Attempt& a) {
    if (!a.boss) return;
    // The entrance starts once the hero is in play; the fight starts once the
    // entrance has ended (the boss's juststarted mark), whether or not the
    // hero is in play in that frame.
    if (s.hero_in_play && a.boss->status == BOSS_WAIT) {
        a.boss->status = BOSS_APPEAR;
    } else if (a.boss->juststarted) {
        AttackItemAttackingSetBoss(a.boss.get());
        SetAttackItemCountdown(0);
        SetAttackItemWanted(1);
        a.boss->juststarted = 0;
        input_blocked = 0;
    }
}

// How long the after-boss stages wait for the boss's end song: to start (it
// starts when the defeat sequence ends, 422 frames after the defeat) and then
// to end. A song that never plays (no music player, or a song that could not
// be loaded) must not hold the level forever.
constexpr int BOSS_SONG_START_WAIT = 600;
constexpr int BOSS_SONG_END_WAIT = 60 * 60 * 3;

void AfterBossStages(LevelPlayState& s, Attempt& a) {
    if (s.after_boss_stage == 0) return;
    const bool playing = music && music->isPlaying();
    if (s.after_boss_stage == 1 && (playing || ++s.after_boss_wait >= BOSS_SONG_START_WAIT)) {
        s.after_boss_stage = 2;
        s.after_boss_wait = 0;
    } else if (s.after_boss_stage == 2 && (!playing || ++s.after_boss_wait >= BOSS_SONG_END_WAIT) && !a.rebuild) {
        s.after_boss_stage = 3;
        if (music) music->selection(AFTER_BOSS_SONG, 0);
        a.rebuild = MakeLevelRebuild();
        if (a.rebuild) a.rebuild->score_diff = peak_score - score;
    } else if (a.rebuild) {
        a.rebuild->Update();
        if (a.rebuild->lvl_fade_done && s.after_boss_stage == 3) {
            s.after_boss_stage = 4;
            a.background = Pictures().background_2;
            a.wall = Pictures().wall_2;
        } else if (a.rebuild->lvl_set_done && s.after_boss_stage == 4) {
            s.after_boss_stage = 5;
        }
    }
}

void ClampScore() {
    if (score > MAX_SCORE) score = MAX_SCORE;
    if (score < 0) score = 0;
    if (score > peak_score) peak_score = score;
    if (score > shown_best_score) {
        shown_best_score = score;
        shown_best_score_level = current_level;
    }
}

void TintAndShake(LevelPlayState& s) {
    if (s.hero_dead) {
        plat::SetColor(255, 0, 0);
        ApplyCenteredOrigin(0, 0);
    } else if (!s.paused) {
        plat::SetColor(255, 255, 255);
        if (s.shake_counter > 0) --s.shake_counter;
        if (s.shake_counter == 0) ApplyCenteredOrigin(0, 0);
        else ApplyCenteredOrigin((((s.shake_counter / 2) % 2) * 2 - 1) * 4, 0);
    }
}

bool RebuildFading(const Attempt& a) { return a.rebuild && a.rebuild->lvl_point_done && !a.rebuild->lvl_fade_done; }
float RebuildAlpha(const Attempt& a) { return float(a.rebuild->lvl_fader / 50) / 8.0f; }

void DrawLevel(LevelPlayState& s, Attempt& a) {
    // Background (the secret room's is black).
    if (!s.in_secret_room) DrawImageFrame(a.background, 0, 48, 0);
    TileDrawOptions options;
    if (RebuildFading(a)) {
        plat::SetAlpha(RebuildAlpha(a));
        DrawImageFrame(Pictures().background_2, 0, 48, 0);
        plat::SetAlpha(1.0f);
        options.overlay_strip = &Pictures().wall_2;
        options.overlay_alpha = RebuildAlpha(a);
    }
    // Tiles.
    DrawTiles(Pictures().tiles, a.wall, tile_anim_counter, options);
    // Bars.
    DrawLevelBars(Pictures().bars, s);
}

void OpenMessageBox(const LevelPlayState& s, Attempt& a) {
    // While paused the bumped block waits: its box opens once the game goes on.
    if (a.box || s.paused) return;
    const int kind = MessageBox::BlockHit();
    if (kind == 1) a.box = MessageBox::Create(s.in_secret_room ? MessageBox::SECRET : MessageBox::HINT);
    else if (kind == 2) a.box = MessageBox::Create(MessageBox::SELF_DESTRUCT);
}

void HeroPass(LevelPlayState& s, Attempt& a) {
    s.hero_in_play = 0;
    effect_list.Each<player>([&](player& p, const plat::LinkPtr&) {
        if (a.boss && p.freeze_movement == 0 && a.boss->IsFightOver()) {
            if (music) music->fadingVolume(BGM::FADEOUT, 80);
            p.freeze_movement = 1;
            input_blocked = 1;
        }
        if (s.after_boss_stage == 5 && input_blocked) {
            input_blocked = 0;
            p.freeze_movement = 0;
        }
        if (p.freeze_movement == 0) p.Movement();
        s.hero_in_play = p.Inplay();
        effect_list.Each<BigBoom>([&](BigBoom& b, const plat::LinkPtr&) {
            if (!p.IsHurt() && b.HitsTarget(p.x, p.y)) p.Hurt(4);
        });
        if (a.boss) {
            a.boss->SuggestDestination(p.x + 8, p.y + 8);
            if (a.boss->player_damage > 0 && !p.IsHurt()) p.Hurt(a.boss->player_damage);
        }
    });
}

void PlayStep(LevelPlayState& s, Attempt& a) {
    // The tiles animate while the hero lives; then the hero moves.
    if (!s.hero_dead) AdvanceTileAnimation();
    HeroPass(s, a);
    // A level-clear banner or a power-item capture means the level is won.
    if (effect_list.Any<levelclearText>() || effect_list.Any<capturestar>()) s.level_won = 1;
    // The timer runs while the hero is in play, except in the boss fight and the secret room.
    if (s.hero_in_play && !IsBossFightLevel() && !s.in_secret_room && !s.level_won) StepLevelTimer(s);
    // Start or Escape pauses, while there are points to lose and the level is not won.
    if ((ControlState(button_start, CONTROL_HIT) || EscapePressed()) && score > 0 && !s.level_won) {
        s.paused = 1;
        SoundFX::StopAll();
        SoundFX::Play(SFX_PAUSE);
        if (music) music->pause = 1;
    }
    // The boss: its step, its shake, its defeat.
    if (a.boss && !s.hero_dead) {
        a.boss->Update();
        if (a.boss->shake_screen > 0) s.shake_counter += a.boss->shake_screen;
        else if (a.boss->shake_screen < 0) s.shake_counter = 0;
        if (a.boss->defeated) {
            AttackItemAttackingSetBoss(nullptr);
            a.boss.reset();
            s.after_boss_stage = 1;
            SoundFX::Play(SFX_BOSS_DEFEAT);
        } else if (!a.boss->IsFightOver()) {
            AttackItemAppearingUpdateClass();
        }
    }
}

void MessageBoxStep(Attempt& a) {
    if (ConfirmPressed(CONTROL_HIT) || EscapePressed()) a.box->CloseTable();
    a.box->Update();
    if (a.box->IsClosed()) {
        if (a.box->rogue) a.box->Explode();
        a.box.reset();
    }
}

void DeathStep(LevelPlayState& s) {
    if (s.hero_dead || score != 0) return;
    HurryUp::HautAll();
    s.hero_dead = 1;
    input_blocked = 1;
    spinstars::Destroy();
    Shiny::Destroy();
    AttackItemAttackingDestroy();
    if (music) music->stop();
    bool hero_found = false;
    effect_list.Each<player>([&](player& p, const plat::LinkPtr& link) {
        hero_found = true;
        death::Create(p.x, p.y);
        RemoveThrough(link);
    });
    // Lost before the hero came in (a level that starts with no points): the
    // hero's end plays at the start cell so that the retry panel still comes.
    if (!hero_found) death::Create(16 * s.start_column, 16 * s.start_row);
}

void LevelFrame(LevelPlayState& s, Attempt& a) {
    // The boss fight's start and the stages after its end.
    BossStart(s, a);
    AfterBossStages(s, a);
    s.transition_running = effect_list.Any<transition>();

    if (s.pending_action != PAUSE_NO_ACTION && !s.transition_running) {
        // The pause menu's choice, once its star has closed.
        ApplyPauseAction(s.pending_action);
        frame_done = 1;
    } else {
        // The portal opens once the opening star is gone.
        if (!s.transition_running && !s.portal_made && !s.hero_dead) {
            portal::Create(s.start_column, s.start_row);
            SoundFX::Play(SFX_PORTAL_OPENS);
            s.portal_made = true;
        }
        // The score's limits, the tint and shake, then the background, tiles and bars.
        ClampScore();
        TintAndShake(s);
        DrawLevel(s, a);
        // The entry portal and the boss (neither while paused).
        if (!s.paused) {
            effect_list.Each<portal>([](portal& p, const plat::LinkPtr& link) { p.Update(link); });
            if (a.boss) a.boss->Draw();
        }
        // The dimmers.
        effect_list.Each<fader>([](fader& f, const plat::LinkPtr& link) { f.Update(link); });
        // The teleport into the secret room; once it has read the room, the
        // attempt goes on there with the room's time.
        effect_list.Each<TeleportPortal>([&](TeleportPortal& t, const plat::LinkPtr& link) {
            t.Update(link);
            if (current_level == SECRET_ROOM_LEVEL) {
                s.in_secret_room = 1;
                current_level = s.entry_level;
                s.time_left = SECRET_ROOM_TIME;
                OnLevelLoaded();
            }
        });
        OpenMessageBox(s, a);
        // The effects and the hero (neither while paused).
        if (!s.paused) {
            UpdateEffects();
            effect_list.Each<player>([&](player& p, const plat::LinkPtr&) {
                p.Update();
                if (s.time_left == 0) p.melting_animation = 1;
            });
        }
        // Play goes on, or the pause menu or the message box takes the frame.
        if (!s.paused && !a.box) PlayStep(s, a);
        else if (!a.box) PauseMenuFrame(a.pause_menu, s);
        else MessageBoxStep(a);
    }
    // The hero's end when the score is gone (not once a pause-menu action
    // has ended the attempt: the list it emptied must stay empty for the next
    // screen).
    if (!frame_done) DeathStep(s);
    // The transitions last, over everything.
    DrawTransitions();
    PresentScreen();
}

}  // namespace

namespace {

class LevelPlayScreen : public GameScreen {
public:
    void Enter() override {
        SetHeroPositionProvider(HeroAt);
        EnterLevel(level_play, attempt_);
    }
    void Frame() override { LevelFrame(level_play, attempt_); }
    void Leave() override {
        // The level's tint and shake go with the frame; the next screen starts clean.
        DrawStateScope restore;
    }

private:
    Attempt attempt_;
};

}  // namespace

std::unique_ptr<GameScreen> MakeLevelPlayScreen() { return std::make_unique<LevelPlayScreen>(); }

void PlayLevel() {
    LevelPlayScreen screen;
    RunScreen(screen);
}

}  // namespace kw
