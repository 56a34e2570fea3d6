/*
 * Runs the planet hub as a small state machine that is redrawn frame by frame. Enter builds the
 * planets, icons and panel texts from the global progress. Frame then turns the carousel, places,
 * sorts and draws the planets, and hands input to browsing, the exit question or the save error. A
 * choice that leaves the hub is not carried out at once: Choose or AskExit calls StartLeaving,
 * which stores it in pending_ and starts the closing transition, and a later Frame applies it when
 * no transition runs. The planets vector is reordered by depth while it is drawn, so a planet is
 * known by its index field, not by its position there.
 */
#include "screens/hub.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "play/records.h"
#include "play/transitions.h"
#include "screens/savefile.h"

namespace kw {

// Starts at 4, which is what PlanetCount gives with nothing cleared, and Enter overwrites it.
// PlanetSelect::update divides the circle by this global while Frame computes its angle from
// count_, so the two have to hold the same number or the selected planet would not come to rest at
// the front.
int planet_count = 4;

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int HUB_SONG = 1;
constexpr int CLOSING_FADE = 100;
// Has to divide TILT_MAX evenly: Turn starts a step on the exact comparison tilt_ == TILT_MAX,
// which a step of, say, 20 would jump over.
constexpr int TILT_STEP = 10;
constexpr int TILT_MAX = 90;
constexpr int BANNER_SHADOW = 0x6F006F, BANNER = 0xCF00CF;
constexpr int CYAN_SHADOW = 0x007F7F, CYAN = 0x00FFFF;
constexpr int DARK_PANEL = 0x00007F;
constexpr int WORLD_PANEL_FILL = 0x5555FF, WORLD_PANEL_TINT = 0x4040FF;
constexpr int POWER_ITEM_MARKER_CELL = 4;

const std::string EXIT_TEXT = "EXIT", SAVE_TEXT = "SAVE", CLEAR_TEXT = "CLEAR";
const std::string EXIT_LINE1 = "PRESS START TO EXIT THE GAME", EXIT_LINE2 = "& RETURN TO TITLE SCREEN.";
const std::string SAVE_LINE1 = "PRESS START TO SAVE YOUR", SAVE_LINE2 = "CURRENT PROGRESS.";
const std::string DUVIDUR_LINE1 = "FIND ALL 14 POWER ITEMS FOR", DUVIDUR_LINE2 = "THE PLANET TO REPEL THE",
                  DUVIDUR_LINE3 = "SCORTCHING METEORS!";
const std::string HI_SCORE = "HI-SCORE", HI_TOTAL = "HI-TOTAL";
const std::string CLASSIC1_LINE1 = "THE GAME THAT STARTED IT ALL!", CLASSIC1_LINE2 = "CAN YOU PASS ALL 20 LEVELS?";
const std::string CLASSIC2_LINE1 = "SAME GAME, BUT A LITTLE HARDER.", CLASSIC2_LINE2 = "DO YOU LIKE A CHALLENGE?";
const std::string QUESTION = "RETURN TO TITLE SCREEN?", UNSAVED = "ANY UNSAVED PROGRESSES WILL BE LOST!";
const std::string YES = "YES", NO = "NO";

// Draws in whatever colour and scale are current, so callers set the colour first. With no
// large_font loaded it draws nothing.
void DrawText(const std::string& text, int x, int y) {
    if (large_font) large_font->draw(text, x, y);
}

// The picture of planet `index`.
std::string PlanetPicture(int index) {
    // World planets are numbered two above their world, so index 3 loads planet1.png and index 16
    // loads planet14.png.
    switch (index) {
    case PlanetSelectScreen::EXIT_PLANET: return "incbin::planetexit.png";
    case PlanetSelectScreen::SAVE_PLANET: return "incbin::planetsave.png";
    case PlanetSelectScreen::DUVIDUR_PLANET: return "incbin::planetduvidur.png";
    case PlanetSelectScreen::CLASSIC_SET2_PLANET: return "incbin::planetretro2.png";
    case PlanetSelectScreen::CLASSIC_SET1_PLANET: return "incbin::planetretro1.png";
    default: return "incbin::planet" + std::to_string(index - 2) + ".png";
    }
}

// The heading of a world is squeezed where its name is long.
float HeadingScale(int world) {
    switch (world) {
    case 4:
    case 11: return 0.8f;
    case 5:
    case 8: return 0.95f;
    case 12: return 0.75f;
    default: return 1.0f;
    }
}

}  // namespace

// ---- one planet -------------------------------------------------------------

void PlanetSelect::Sort(std::vector<PlanetSelect>& planets) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        // Starting at 1 lets an empty or one-planet list fall straight through. The comparison
        // must stay strict: swapping planets of equal y would set swapped on each pass and the
        // loop would not end.
        for (std::size_t i = 1; i < planets.size(); ++i)
            if (planets[i - 1].y > planets[i].y) {
                std::swap(planets[i - 1], planets[i]);
                swapped = true;
            }
    }
}

// Needed because Sort moves planets about in the vector. The pointer refers to a slot, not to a
// planet, so use it at once: after the next Sort the same slot may hold another planet.
PlanetSelect* PlanetSelect::Find(std::vector<PlanetSelect>& planets, int index) {
    for (PlanetSelect& p : planets)
        if (p.index == index) return &p;
    return nullptr;
}

PlanetSelect PlanetSelect::Create(const plat::Image& picture, int index) {
    PlanetSelect p;
    p.picture = picture;
    if (p.picture) plat::MidHandleImage(p.picture);
    p.index = index;
    // Reads planet_count, so the global has to be set before planets are created, as Enter does.
    p.update(0);
    return p;
}

void PlanetSelect::update(float angle) {
    // Keeps the division below from dividing by zero if the count is ever zero or negative.
    const int count = planet_count > 0 ? planet_count : 1;
    // Angle 0 is the front of the orbit and a quarter turn is the right-hand side. With four
    // planets and `angle` 0, index 0 lies at (320, 320), index 1 at 90 degrees at (600, 240), and
    // index 2 at the back at (320, 160).
    const double a = (360.0 / count * index + angle) * PI / 180;
    x = float(std::sin(a) * 280 + 320);
    y = float(std::cos(a) * 80 + 240);
}

void PlanetSelect::draw() const {
    DrawStateScope restore;
    // Maps the orbit's y range of 160..320 linearly onto 0.25..1. A planet at the side, y = 240,
    // gets 240 * 0.0046875 - 0.5 = 0.625 and a grey of 159.
    const float s = y * 0.0046875f - 0.5f;
    const int c = int(255 * s);
    plat::SetScale(s, s);
    plat::SetColor(c, c, c);
    DrawImageFrame(picture, x, y, 0);
}

// ---- the hub ----------------------------------------------------------------

int PlanetSelectScreen::PlanetCount(int cleared) {
    if (cleared >= SCORE_MASTER) return 19;
    if (cleared >= 14) return 17;
    // EXIT, SAVE, Duvidur and world 1 are there from the start, and each cleared world adds the
    // next one. With 13 cleared this reaches 17, which is worlds 1 to 14 complete, so clearing the
    // 14th adds no planet.
    return std::max(0, cleared) + 4;
}

// The world just played takes precedence over progress. With no such world and 5 cleared, the
// start is planet 8, which is world 6, the next to play. With nothing cleared, or more than 14, it
// stays on Duvidur. The final clamp turns world 9 with a count of 6 from planet 11 into planet 5,
// and its max keeps the upper bound from falling below 0 for an empty carousel.
int PlanetSelectScreen::FirstPlanet(int world, int cleared, int count) {
    int p = DUVIDUR_PLANET;
    if (world >= 1 && world <= 14) p = world + 2;  // the world just played
    else if (world == BOSS_WORLD) p = DUVIDUR_PLANET;
    else if (world == CLASSIC_FIRST_WORLD || world == CLASSIC_FIRST_WORLD + 1) p = 34 - world;
    else if (cleared >= 1 && cleared <= 13) p = cleared + 3;  // the newest world
    else if (cleared == 14) p = 16;
    // A play position or a save file out of step with the carousel must not
    // start it on a planet that is not there.
    return std::clamp(p, 0, std::max(0, count - 1));
}

void PlanetSelectScreen::Enter() {
    const int cleared = worlds_cleared;
    count_ = PlanetCount(cleared);
    planet_count = count_;
    background_ = plat::LoadImage("incbin::filemenubg.png");
    marker_ = plat::LoadAnimImage("incbin::kipwren_poweritem.png", 16, 16, POWER_ITEM_MARKER_CELL, 1);
    // icons_ has 15 entries, so WORLD_COUNT must not grow past that without enlarging the array.
    for (int w = 1; w <= WORLD_COUNT; ++w)
        icons_[std::size_t(w - 1)] = plat::LoadImage("incbin::world" + std::to_string(w) + "icon.png");
    rocket_ = plat::LoadAnimImage("incbin::introrocket.png", 33, 91, 0, 5);
    if (rocket_) plat::SetImageHandle(rocket_, 15, 36);
    save_ok_picture_ = plat::LoadImage("incbin::planetsaveok.png");
    // This picture is put into an existing planet later, bypassing PlanetSelect::Create, so its
    // handle has to be centred here or the planet would shift when it changes.
    if (save_ok_picture_) plat::MidHandleImage(save_ok_picture_);

    left_arrow_.Create(1);
    left_arrow_.Set(272, 312, 0);
    right_arrow_.Create(1);
    right_arrow_.Set(368, 312, 0);
    exit_question_.Create(2, false);
    exit_question_.Place(0, 296, 228);
    exit_question_.Place(1, 296, 244);
    exit_question_.Select(1);           // starts on NO
    exit_question_.escape_entry = 0;    // Escape answers YES at once
    exit_question_.choice_sound = 0;    // the answers play their own sounds

    planets_.clear();
    planets_.reserve(std::size_t(count_));
    for (int i = 0; i < count_; ++i) planets_.push_back(PlanetSelect::Create(plat::LoadImage(PlanetPicture(i)), i));
    selected_ = FirstPlanet(current_world, cleared, count_);
    shown_ = selected_;

    polygoninverse::Create(1);
    if (music) music->selection(HUB_SONG, 0);
    if (progress_saved)
        if (PlanetSelect* save = PlanetSelect::Find(planets_, SAVE_PLANET)) save->picture = save_ok_picture_;

    // The panel's texts, made once for the visit.
    texts_.assign(std::size_t(count_), PanelTexts{});
    // Fills the entries for Duvidur and the worlds on the carousel. EXIT, SAVE and the classic
    // planets keep empty entries, so that texts_ can be indexed directly by planet number.
    for (int i = DUVIDUR_PLANET; i < count_ && i <= 16; ++i) {
        const int w = i == DUVIDUR_PLANET ? BOSS_WORLD : i - 2;
        PanelTexts& t = texts_[std::size_t(i)];
        t.world_label = "WORLD " + std::to_string(w);
        t.heading = w == BOSS_WORLD ? std::string(world_names[w - 1]) : std::string(world_names[w - 1]) + " WORLD";
        t.heading_scale = HeadingScale(w);
        // The final world counts as cleared from 15 on, since 14 means that the other worlds are
        // done. A record counts as beaten when it is above its default; a tie still stands.
        t.clear = w == BOSS_WORLD ? cleared > 14 : w <= cleared;
        t.score_beaten = best_scores[w - 1] > default_best_scores[w - 1];
        t.total_beaten = best_totals[w - 1] > default_best_totals[w - 1];
        t.best_score = std::to_string(best_scores[w - 1]);
        t.best_total = std::to_string(best_totals[w - 1]);
    }
    // The two classic scores are stored right after those of the worlds. Index 0 here is set 1.
    for (int set = 0; set < 2; ++set) {
        classic_headings_[std::size_t(set)] = "CLASSIC KIPWREN " + std::to_string(set + 1);
        classic_scores_[std::size_t(set)] = std::to_string(best_scores[WORLD_COUNT + set]);
    }
    banner_ = cleared < 14 ? "NEW WORLD IDENTIFIED - WORLD " + std::to_string(cleared + 1)
                           : "ALL POWER ITEMS COLLECTED - RETURN TO DUVIDUR WORLD";
}

void PlanetSelectScreen::Frame() {
    const bool transition = TransitionRunning();
    // The stored action waits until the closing transition is over. On this last frame the scene
    // is no longer drawn, only the effects and the transitions, and the return keeps the input
    // handlers from running after Apply.
    if (pending_ != Action::NONE && !transition) {
        frame_done = 1;
        Apply();
        UpdateEffects();
        DrawTransitions();
        PresentScreen();
        return;
    }

    if (background_) plat::DrawImage(background_, 0, 0);
    // Set before the mode handlers run, because Browse does not check for a transition itself.
    input_blocked = transition ? 1 : 0;

    // The banner waits for the opening transition to end. Its sound plays once per visit, while
    // the text is redrawn for as long as the flag is set; Leave clears the flag, so the next visit
    // does not repeat it.
    if (new_world_flag && !transition) {
        if (!banner_sound_played_) {
            SoundFX::Play(SFX_NEW_WORLD);
            banner_sound_played_ = true;
        }
        DrawTitleText(banner_, worlds_cleared < 14 ? 152 : 24, 0, BANNER_SHADOW, BANNER);
    }

    Turn();
    // The panel slides down and back up during a step: 6 pixels at counter 31, 96 at 16, and 0
    // again at rest. The panel's planet changes at 16, its lowest point, so the text does not
    // change in full view.
    const int offset = 6 * (16 - std::abs(std::abs(step_counter_) - 16));
    if (std::abs(step_counter_) == 16) shown_ = selected_;

    // selected_ has already moved on when a step begins, and the counter term makes up for it.
    // With four planets going from 2 to 3, the angle was -180; at counter 31 it is 87.2 - 270 =
    // -182.8, and it ends at -270, which brings planet 3 to the front without a jump.
    const float angle = float(step_counter_) / STEP_FRAMES * (360.0f / count_) - (360.0f / count_) * selected_;
    for (PlanetSelect& p : planets_) p.update(angle);
    // Sorting has to come after the update, which sets the depths, and before drawing, so that
    // nearer planets cover farther ones.
    PlanetSelect::Sort(planets_);

    DrawPanelOf(shown_, offset);
    for (const PlanetSelect& p : planets_) p.draw();

    {
        DrawStateScope restore;
        plat::SetScale(0.5f, 0.5f);
        plat::SetRotation(float(tilt_));
        // The rocket's picture changes every two counts of the step, through frames 0 to 3, and
        // rests on frame 0.
        DrawImageFrame(rocket_, 320, 336, (std::abs(step_counter_) / 2) % 4);
    }

    switch (mode_) {
    case Mode::BROWSING: Browse(); break;
    case Mode::EXIT_QUESTION: AskExit(); break;
    case Mode::SAVE_ERROR:
        DrawSaveError();
        if (ConfirmPressed(CONTROL_HIT)) mode_ = Mode::BROWSING;
        break;
    }

    UpdateEffects();
    DrawTransitions();
    PresentScreen();
}

// Clears the global flag so that the banner belongs to a single visit.
void PlanetSelectScreen::Leave() { new_world_flag = 0; }

// The rocket turns to face the way it goes (10 degrees a frame, and it keeps
// facing that way), then the carousel steps one planet over 32 frames.
void PlanetSelectScreen::Turn() {
    // The step begins in the same call in which the tilt reaches its limit. From 0 that takes 9
    // frames, from the opposite side 18, and a rocket already facing that way steps at once.
    // Clearing turn_ makes it one step per request.
    if (tilt_ > -TILT_MAX && turn_ == -1) tilt_ -= TILT_STEP;
    if (tilt_ == -TILT_MAX && turn_ == -1 && step_counter_ == 0) {
        step_counter_ = -STEP_FRAMES;
        selected_ -= 1;
        turn_ = 0;
        SoundFX::Play(SFX_PAGE_TURN);
    }
    if (tilt_ < TILT_MAX && turn_ == 1) tilt_ += TILT_STEP;
    if (tilt_ == TILT_MAX && turn_ == 1 && step_counter_ == 0) {
        step_counter_ = STEP_FRAMES;
        selected_ += 1;
        turn_ = 0;
        SoundFX::Play(SFX_PAGE_TURN);
    }
    // Wrapping changes the angle computed in Frame by one full turn, which leaves sine and cosine
    // as they were, so going from the last planet to the first looks like any other step.
    if (selected_ < 0) selected_ = count_ - 1;
    if (selected_ >= count_) selected_ = 0;
    // Runs in the same call that sets the counter to 32, so Frame first sees 31.
    if (step_counter_ > 0) --step_counter_;
    else if (step_counter_ < 0) ++step_counter_;
}

void PlanetSelectScreen::DrawPanelOf(int planet, int d) {
    // `d` is the slide offset and is added to each y below. Duvidur has two panels: the plea for
    // power items until 14 worlds are cleared, and the ordinary world panel with records after
    // that.
    if (planet == EXIT_PLANET || planet == SAVE_PLANET || (planet == DUVIDUR_PLANET && worlds_cleared < 14)) {
        DrawPanel(184, 384 + d, 272, 104, DARK_PANEL, DARK_PANEL, 1);
        if (planet == EXIT_PLANET) {
            DrawTitleText(EXIT_TEXT, 296, 400 + d, 0x006F6F, 0x7FFFFF);
            DrawText(EXIT_LINE1, 208, 432 + d);
            DrawText(EXIT_LINE2, 216, 448 + d);
        } else if (planet == SAVE_PLANET) {
            DrawTitleText(SAVE_TEXT, 296, 400 + d, 0xFF0000, 0xFF7F7F);
            DrawText(SAVE_LINE1, 224, 432 + d);
            DrawText(SAVE_LINE2, 256, 448 + d);
        } else {
            DrawTitleText(texts_[std::size_t(DUVIDUR_PLANET)].heading, 288, 400 + d, 0x0000FF, 0xAFAFFF);
            DrawText(DUVIDUR_LINE1, 216, 432 + d);
            DrawText(DUVIDUR_LINE2, 232, 448 + d);
            DrawText(DUVIDUR_LINE3, 248, 464 + d);
        }
    } else if (planet >= DUVIDUR_PLANET && planet <= 16) {
        DrawWorldPanel(planet, d);
    } else if (planet == CLASSIC_SET2_PLANET || planet == CLASSIC_SET1_PLANET) {
        // Planet 18 is set 1 and planet 17 is set 2, the reverse of their order on the carousel.
        const int set = 19 - planet;  // 1 or 2
        DrawPanel(184, 384 + d, 272, 104, WORLD_PANEL_FILL, WORLD_PANEL_TINT, 1);
        DrawText(set == 1 ? CLASSIC1_LINE1 : CLASSIC2_LINE1, 200, 440 + d);
        DrawText(set == 1 ? CLASSIC1_LINE2 : CLASSIC2_LINE2, 200, 456 + d);
        DrawTitleText(classic_headings_[std::size_t(set - 1)], 224, 400 + d, CYAN_SHADOW, CYAN);
        plat::SetColor(0, 255, 255);
        DrawText(HI_SCORE, 224, 424 + d);
        plat::SetColor(255, 255, 255);
        DrawText(classic_scores_[std::size_t(set - 1)], 296, 424 + d);
    }
    plat::SetColor(255, 255, 255);
}

void PlanetSelectScreen::DrawWorldPanel(int planet, int d) {
    const PanelTexts& t = texts_[std::size_t(planet)];
    const int w = planet == DUVIDUR_PLANET ? BOSS_WORLD : planet - 2;
    DrawPanel(184, 384 + d, 272, 104, WORLD_PANEL_FILL, WORLD_PANEL_TINT, 1);
    DrawPanel(200, 392 + d, 80, 64, 0x000000, 0x000000, 1);
    DrawImageFrame(icons_[std::size_t(w - 1)], 200, float(392 + d), 0);
    if (small_font) small_font->draw(t.world_label, 296, 392 + d);
    if (t.clear) DrawTitleText(CLEAR_TEXT, 210, 412 + d, 0xFFFFFF, 0x0000FF);
    {
        DrawStateScope restore;
        // Squeezes the heading in width only; the scope keeps the scale from reaching the lines
        // drawn after it.
        plat::SetScale(t.heading_scale, 1);
        DrawTitleText(t.heading, 296, 400 + d, CYAN_SHADOW, CYAN);
    }
    for (int line = 0; line < 2; ++line) {
        const int y = (line == 0 ? 440 : 456) + d;
        const bool beaten = line == 0 ? t.score_beaten : t.total_beaten;
        // The power item marks a beaten record; a black silhouette one that
        // still stands.
        if (beaten) {
            DrawImageFrame(marker_, 288, float(y), 0);
            plat::SetColor(255, 255, 0);
        } else {
            plat::SetColor(0, 0, 0);
            DrawImageFrame(marker_, 288, float(y), 0);
            plat::SetColor(0, 255, 255);
        }
        DrawText(line == 0 ? HI_SCORE : HI_TOTAL, 304, y);
        // White is for the number, but also for the next pass: a beaten record's marker is drawn
        // without setting a colour first.
        plat::SetColor(255, 255, 255);
        DrawText(line == 0 ? t.best_score : t.best_total, 376, y);
    }
}

void PlanetSelectScreen::Browse() {
    // Also skips the arrows at the end, so they show only while the carousel rests.
    if (step_counter_ != 0 || turn_ != 0) return;  // no input while the carousel moves
    // Reads the held state, so keeping a direction down goes on from planet to planet. If both
    // directions are held, left wins because it is tested last. Turn has already run this frame,
    // so the request takes effect in the next one.
    if (DirectionPressed(CONTROL_HELD, DIRECTION_RIGHT)) turn_ = 1;
    if (DirectionPressed(CONTROL_HELD, DIRECTION_LEFT)) turn_ = -1;
    const bool confirm = ConfirmPressed(CONTROL_HIT) != 0;
    if (confirm && selected_ != EXIT_PLANET) {
        Choose(selected_);
    } else if (confirm || EscapePressed()) {
        SoundFX::Play(SFX_OPEN_STEP);
        mode_ = Mode::EXIT_QUESTION;
    }
    {
        DrawStateScope restore;
        // Both arrows are the same kind of cursor; the left one is drawn mirrored.
        plat::SetScale(-1, 1);
        left_arrow_.Update();
    }
    right_arrow_.Update();
}

void PlanetSelectScreen::AskExit() {
    DrawPanel(160, 196, 320, 72, WORLD_PANEL_FILL, WORLD_PANEL_TINT, 1);
    DrawTitleText(QUESTION, 192, 204, CYAN_SHADOW, CYAN);
    if (!progress_saved) {
        plat::SetColor(255, 0, 0);
        DrawText(UNSAVED, 176, 268);
        plat::SetColor(255, 255, 255);
    }
    DrawText(YES, 312, 228);
    DrawText(NO, 312, 244);
    // Once YES is chosen the menu is no longer polled, so a second answer cannot replace the
    // action, but the question stays drawn while the transition closes. Any result other than 0 or
    // 1 leaves it open.
    if (pending_ == Action::NONE) {
        const int answer = exit_question_.Poll();
        if (answer == 0) {
            SoundFX::Play(SFX_CHOICE);
            StartLeaving(Action::TITLE);
        } else if (answer == 1) {
            SoundFX::Play(SFX_CANCEL);
            mode_ = Mode::BROWSING;
        }
    }
    exit_question_.Draw();
}

// Saving stays in the hub; the other choices set the current world and level here, ahead of the
// transition, and leave the change of frame to Apply. Browse keeps EXIT from getting here.
void PlanetSelectScreen::Choose(int planet) {
    if (planet == SAVE_PLANET) {
        if (progress_saved) return;  // already saved: a second confirm does nothing
        if (WriteSaveFile()) {
            SoundFX::Play(SFX_CHOICE);
            if (PlanetSelect* save = PlanetSelect::Find(planets_, SAVE_PLANET)) save->picture = save_ok_picture_;
        } else {
            SoundFX::Play(SFX_CANCEL);
            mode_ = Mode::SAVE_ERROR;
        }
        return;
    }
    if (planet == CLASSIC_SET2_PLANET || planet == CLASSIC_SET1_PLANET) {
        SoundFX::Play(SFX_CHOICE);
        // The same mirror as in FirstPlanet: planet 18 is world 16 and planet 17 is world 17, so
        // on return the carousel finds the planet again.
        current_world = 34 - planet;
        current_level = 0;
        shown_best_score = 0;
        StartLeaving(Action::CLASSIC);
        return;
    }
    int w = planet - 2;
    // With 5 worlds cleared, planet 8 is world 6 = 5 + 1 and starts a run, while planet 5 is world
    // 3 and opens its records.
    Action action = w == worlds_cleared + 1 ? Action::NEW_WORLD : Action::WORLD_RECORDS;
    if (planet == DUVIDUR_PLANET) {
        if (worlds_cleared < 14) return;  // Duvidur waits for all fourteen power items
        w = BOSS_WORLD;
        // At exactly 14 the final world has not been cleared yet and its cut-scene comes first;
        // beyond that it opens its records like any cleared world.
        action = worlds_cleared == 14 ? Action::FINAL_WORLD_FIRST : Action::WORLD_RECORDS;
    }
    if (!IsWorld(w)) return;
    SoundFX::Play(SFX_CHOICE);
    current_world = w;
    current_level = 1;
    shown_best_score = 0;
    shown_best_score_level = 0;
    StartLeaving(action);
}

// Only records the action and starts the fade and the closing transition. Frame goes on drawing
// the hub until TransitionRunning reports false.
void PlanetSelectScreen::StartLeaving(Action action) {
    if (music) music->fadingVolume(BGM::FADEOUT, CLOSING_FADE);
    polygon::Create(1);
    pending_ = action;
}

// Chooses the next frame through the global frame_number. The two actions that start a world run
// also recompute the retries and set play_mode; the others leave play_mode as it was.
void PlanetSelectScreen::Apply() {
    switch (pending_) {
    case Action::NEW_WORLD:
        frame_number = FRAME_PLAY_LEVEL;
        ComputeRetries();
        play_mode = PLAY_WORLD_RUN;
        break;
    case Action::WORLD_RECORDS: frame_number = FRAME_LEVEL_SELECT; break;
    case Action::TITLE: frame_number = FRAME_FRESH_START; break;
    case Action::FINAL_WORLD_FIRST:
        frame_number = FRAME_BOSS_SCENE;
        ComputeRetries();
        play_mode = PLAY_WORLD_RUN;
        break;
    case Action::CLASSIC: frame_number = FRAME_CLASSIC; break;
    case Action::NONE: break;
    }
}

// Each visit needs a new object: Enter does not reset mode_, pending_, tilt_ or the banner's sound
// flag, so a reused screen would begin with its last action still pending.
std::unique_ptr<GameScreen> MakePlanetSelectScreen() { return std::make_unique<PlanetSelectScreen>(); }

}  // namespace kw
