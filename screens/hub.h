// Frame 9, the planet hub between worlds: a carousel of planets turning on an
// elliptic orbit round Kip's rocket, the front planet being the choice, and
// a panel below that describes it. The planets are EXIT, SAVE, Duvidur (the
// final world), one planet per world reached so far and, for a score master,
// the two classic planets. Choosing starts a world run, opens a cleared
// world's records, starts the cut-scene before the final world or a classic
// set, saves the progress, or (after a question) goes back to the title.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/cursor.h"
#include "core/gamescreen.h"
#include "core/menu.h"
#include "platform/image.h"

namespace kw {

// The number of planets on the carousel; update divides the circle by it.
extern int planet_count;

// One planet of the carousel.
class PlanetSelect {
public:
    float x = 0;  // screen position of the planet's centre
    float y = 0;  // ... and its depth: larger is nearer
    plat::Image picture;
    int index = 0;  // its place in the carousel

    // Sorts by y, farthest first: passes that swap neighbours whose earlier
    // one lies nearer, until a pass swaps none (equal ones keep their order).
    static void Sort(std::vector<PlanetSelect>& planets);
    // The first planet with that index, or nullptr.
    static PlanetSelect* Find(std::vector<PlanetSelect>& planets, int index);
    // A planet with its picture's handle at the picture's centre, placed at
    // angle 0.
    static PlanetSelect Create(const plat::Image& picture, int index);
    // Places it on the orbit: angle 360 / planet_count * index + `angle`.
    void update(float angle);
    // Drawn at a scale of 0.25 at the back to 1 at the front, darker the
    // farther it is.
    void draw() const;
};

class PlanetSelectScreen : public GameScreen {
public:
    // Planet indices.
    static constexpr int EXIT_PLANET = 0;
    static constexpr int SAVE_PLANET = 1;
    static constexpr int DUVIDUR_PLANET = 2;
    static constexpr int FIRST_WORLD_PLANET = 3;  // world w is planet w + 2
    static constexpr int CLASSIC_SET2_PLANET = 17;
    static constexpr int CLASSIC_SET1_PLANET = 18;
    static constexpr int STEP_FRAMES = 32;  // frames of one step of the carousel

    enum class Mode { BROWSING, EXIT_QUESTION, SAVE_ERROR };
    enum class Action { NONE, NEW_WORLD, WORLD_RECORDS, TITLE, FINAL_WORLD_FIRST, CLASSIC };

    // Planets on the carousel for `worlds_cleared`.
    static int PlanetCount(int cleared);
    // The planet the carousel starts on, always one of the `count` planets.
    static int FirstPlanet(int world, int cleared, int count);

    void Enter() override;
    void Frame() override;
    void Leave() override;

    // For tests: the carousel and the hub's state.
    int selected() const { return selected_; }
    int shown() const { return shown_; }
    int step_counter() const { return step_counter_; }
    int tilt() const { return tilt_; }
    Mode mode() const { return mode_; }
    Action pending() const { return pending_; }
    const std::vector<PlanetSelect>& planets() const { return planets_; }

private:
    struct PanelTexts {
        std::string world_label;  // "WORLD 3"
        std::string heading;      // "JUNGLE WORLD"
        std::string best_score, best_total;
        float heading_scale = 1;
        bool clear = false;
        bool score_beaten = false, total_beaten = false;
    };

    void Turn();
    void DrawPanelOf(int planet, int offset);
    void DrawWorldPanel(int planet, int offset);
    void Browse();
    void AskExit();
    void Choose(int planet);
    void StartLeaving(Action action);
    void Apply();

    int count_ = 4;
    int selected_ = DUVIDUR_PLANET;
    int shown_ = DUVIDUR_PLANET;
    int step_counter_ = 0;
    int tilt_ = 0;
    int turn_ = 0;
    Mode mode_ = Mode::BROWSING;
    Action pending_ = Action::NONE;
    bool banner_sound_played_ = false;

    std::vector<PlanetSelect> planets_;
    plat::Image background_;
    plat::Image marker_;
    std::array<plat::Image, 15> icons_;
    plat::Image rocket_;
    plat::Image save_ok_picture_;
    Cursor left_arrow_, right_arrow_;
    Menu exit_question_;
    std::vector<PanelTexts> texts_;
    std::string banner_;
    std::array<std::string, 2> classic_headings_, classic_scores_;
};

std::unique_ptr<GameScreen> MakePlanetSelectScreen();

}  // namespace kw
