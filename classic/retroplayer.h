// The classic game's hero and the attract-mode walker.
//
// The hero moves on the level grid in whole cells: every step runs a full
// 16-pixel cell at 2 pixels a frame, horizontal and vertical steps never
// overlap, a jump rises at most four cells, belts carry him, and whatever he
// touches is handled when he stands exactly on a cell. The walker is the same
// figure driven by a built-in path instead of the controls.
//
// Input. `movement` never reads the controllers itself: it reads the hero's
// `input`, which it fills from the controls first while `read_controls` is
// set (the default; input_blocked then silences the hero). A tool clears
// `read_controls` and writes `input` before each step:
//
//     kw::RetroPlayer hero(16 * 5, 16 * 20, kw::RetroImages::Skip);
//     hero.read_controls = false;
//     hero.field = &my_field;          // or the level grid (the default)
//     hero.input.right = 1;
//     hero.update();
//
// State. Everything that moves is plain data in RetroPlayerState, which the
// hero inherits: copy it out and back to branch a search.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classic/retrofield.h"
#include "core/sound_ids.h"
#include "platform/image.h"

namespace kw {

// The buttons the hero reads in one frame.
struct RetroInput {
    int right = 0;      // right held and left not
    int left = 0;       // left held and right not
    int jump = 0;       // jump held (or up, with upjumpoption)
    int down = 0;       // down held
    int right_hit = 0;  // right went down this frame
    int left_hit = 0;   // left went down this frame

    // What the controls report this frame.
    static RetroInput FromControls();
};

// The hero's moving state, in the order the game declares it.
struct RetroPlayerState {
    int x = 0;  // top-left corner of the 16 x 16 figure, grid pixels
    int y = 0;
    int x_counter = 0;  // 2-pixel steps left: positive moves left, negative right
    int y_counter = 0;  // positive moves up, negative down
    int surpress_auto = 0;  // the running or last horizontal step was a belt's
    int jump_counter = 0;   // rise steps still allowed, 0 to 4
    int left_detect = 0, right_detect = 0, top_detect = 0, bottom_detect = 0;
    int level_clear = 0;   // reached the top line
    int secret_level = 0;  // entered a secret door
    int started = 1;       // until the first frame of movement has run to its end
    int allow_quick_move = 0;

    RetroPlayerState& State() { return *this; }
    const RetroPlayerState& State() const { return *this; }
    bool operator==(const RetroPlayerState&) const = default;
};

enum class RetroImages { Load, Skip };

class RetroPlayer : public RetroPlayerState {
public:
    static constexpr int STEP_FRAMES = 8;   // 2-pixel steps a cell
    static constexpr int JUMP_CELLS = 4;    // rise steps of a jump
    static constexpr int SOUND_JUMP = SFX_JUMP;
    static constexpr int SOUND_GOAL = SFX_EXIT_REACHED;

    plat::Image player_image;  // "retrokipwren.png", 8 x 8, masked, not filtered
    RetroInput input;
    bool read_controls = true;
    RetroField* field = &LevelGridField();

    RetroPlayer(int x, int y, RetroImages images = RetroImages::Load);
    virtual ~RetroPlayer() = default;

    static std::unique_ptr<RetroPlayer> Create(int x, int y);

    // One frame: movement, unless the level is cleared.
    virtual void update();
    virtual void movement();
    int CheckSides();
    void AdjustPosition();
    void Collision();
    std::string SolidObjects(int col, int row) const;
    int CheckBelt(int col, int row) const;
    std::string HiddenObjects(int col, int row) const;
    std::string HeadCollidingObjects(int col, int row) const;
    void ActivateObject(int col, int row);
    void ItemCollect(int col, int row);
    void Collect(int col, int row);
    void PrizeBlockReveal(const std::string& item, int col, int row);
    // Frame 0 at twice the size at (x, y), in the caller's colour; the
    // drawing state is put back afterwards (white, scale 1).
    void Draw() const;

    // The cell under the figure's centre.
    int Column() const { return (x + 8) / 16; }
    int Row() const { return (y + 8) / 16; }

protected:
    const std::string& Cell(int col, int row) const { return field->Get(col, row); }
    // Score kept within 0 to 9,999,999.
    static void ClampScore();
};

// The attract walker: starts on the attract level's start cell and walks
// its path, checking nothing and picking up what it walks over.
class AutoRetroPlayer : public RetroPlayer {
public:
    std::vector<int> pathway;
    int current_index = 0;  // next entry to read
    int current_value = -1; // the entry being walked

    explicit AutoRetroPlayer(RetroImages images = RetroImages::Load);

    // Path A for version 2, path B for any other.
    void SetPath(int version);
    void update() override { movement(); }
    void movement() override;
};

}  // namespace kw
