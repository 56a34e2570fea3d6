#include "classic/retroplayer.h"

#include <cstdlib>

#include "classic/retrocells.h"
#include "classic/retrolayout.h"
#include "core/controls.h"
#include "core/options.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"

namespace kw {

RetroInput RetroInput::FromControls() {
    RetroInput in;
    in.right = DirectionPressed(CONTROL_HELD, DIRECTION_RIGHT);
    in.left = DirectionPressed(CONTROL_HELD, DIRECTION_LEFT);
    in.jump = ControlState(button_jump, CONTROL_HELD) || (upjumpoption && ControlState(button_up, CONTROL_HELD)) ? 1 : 0;
    in.down = ControlState(button_down, CONTROL_HELD);
    in.right_hit = ControlState(button_right, CONTROL_HIT);
    in.left_hit = ControlState(button_left, CONTROL_HIT);
    return in;
}

RetroPlayer::RetroPlayer(int x0, int y0, RetroImages images) {
    x = x0;
    y = y0;
    if (images == RetroImages::Load) player_image = plat::LoadImage("incbin::retrokipwren.png", plat::MASKEDIMAGE);
}

std::unique_ptr<RetroPlayer> RetroPlayer::Create(int x0, int y0) { return std::make_unique<RetroPlayer>(x0, y0); }

void RetroPlayer::ClampScore() {
    if (score < 0) score = 0;
    if (score > RETRO_SCORE_MAX) score = RETRO_SCORE_MAX;
}

void RetroPlayer::update() {
    if (!level_clear) movement();
}

void RetroPlayer::movement() {
    if (read_controls) input = RetroInput::FromControls();
    const RetroInput& in = input;

    Collision();
    const int col = Column(), row = Row();
    const int belt = CheckBelt(col, row + 1);

    // Standing still on the ground: one sideways step off a ledge may be
    // stretched by a cell.
    if (bottom_detect && jump_counter == 0 && y_counter == 0 && !allow_quick_move) allow_quick_move = 1;
    // Off the belts, the last step no longer counts as a belt's.
    if (x_counter == 0 && bottom_detect && surpress_auto == 1 && belt == 0) surpress_auto = 0;

    if (in.right && !right_detect && x_counter == 0) x_counter = -STEP_FRAMES;
    if (in.left && !left_detect && x_counter == 0) x_counter = STEP_FRAMES;

    // Belts carry a hero who stands on them; a step against a belt is taken
    // only every other time, so he makes no headway.
    if (bottom_detect && jump_counter == 0 && y_counter == 0 && belt != 0) {
        const int with = belt == 1 ? STEP_FRAMES : -STEP_FRAMES;  // a step the way the belt runs
        const int wall = belt == 1 ? left_detect : right_detect;  // a wall the belt presses him against
        if (wall) {
            surpress_auto = 0;
        } else if (x_counter == 0) {
            x_counter = with;
            surpress_auto = 1;
        } else if (x_counter == -with) {
            if (surpress_auto) {
                surpress_auto = 0;
            } else {
                x_counter = with;
                surpress_auto = 1;
            }
        } else if (x_counter == with) {
            surpress_auto = 1;
        }
    }

    // Jump start: on the ground, and on a belt only while it carries him
    // (or presses him against a wall).
    if (in.jump && !in.down && bottom_detect && jump_counter == 0 && y_counter == 0 &&
        (belt == 0 || surpress_auto || CheckSides() == 1)) {
        if (!top_detect) {
            jump_counter = JUMP_CELLS;
            allow_quick_move = 0;
        } else if (!HeadCollidingObjects(col, row - 1).empty()) {
            ActivateObject(col, row - 1);  // a head hit without leaving the ground
        }
    }

    // Jump cut: letting go of jump (or, with controljumpoption clear,
    // pressing down) ends the rise.
    if (jump_counter > 0 && ((!in.jump && controljumpoption) || (in.down && !controljumpoption))) jump_counter = 0;

    // A step into a wall is refused at its start.
    if ((x_counter == STEP_FRAMES && left_detect) || (x_counter == -STEP_FRAMES && right_detect)) {
        x_counter = 0;
        surpress_auto = 0;
    }

    AdjustPosition();

    // Standing exactly on a cell: what is there is touched, and the secret
    // door or the top line ends the level.
    if (x_counter % STEP_FRAMES == 0 && y_counter % STEP_FRAMES == 0) {
        ItemCollect(x / 16, y / 16);
        if (secret_level) {
            SoundFX::Play(SOUND_GOAL);
            return;
        }
        if (y / 16 == RETRO_ROW_SHIFT + 1 && !started) {
            level_clear = 1;
            SoundFX::Play(SOUND_GOAL);
            return;
        }
    }

    // Quick move: while a step off a ledge is under way, one press stretches
    // it by a cell before the fall.
    if (jump_counter == 0 && y_counter == 0 && std::abs(x_counter) <= STEP_FRAMES && !bottom_detect &&
        allow_quick_move) {
        if (in.right_hit && !right_detect) {
            x_counter -= STEP_FRAMES;
            allow_quick_move = 0;
        } else if (in.left_hit && !left_detect) {
            x_counter += STEP_FRAMES;
            allow_quick_move = 0;
        }
    }

    // Fall.
    if (jump_counter % JUMP_CELLS == 0 && y_counter == 0 && x_counter == 0 && !bottom_detect) {
        allow_quick_move = 0;
        y_counter = -STEP_FRAMES;
        surpress_auto = 0;
        if (jump_counter == JUMP_CELLS) jump_counter = 0;
    }

    // Rise, or a head hit that ends the jump.
    if (jump_counter > 0 && y_counter == 0 && x_counter == 0) {
        const int c = Column(), r = Row();
        if (!top_detect && HiddenObjects(c, r - 1).empty()) {
            if (jump_counter == JUMP_CELLS) surpress_auto = 0;
            --jump_counter;
            y_counter = STEP_FRAMES;
        } else {
            jump_counter = 0;
            ActivateObject(c, r - 1);
        }
    }

    if (jump_counter == JUMP_CELLS - 1 && y_counter == STEP_FRAMES) SoundFX::Play(SOUND_JUMP);

    Collision();
    started = 0;
}

int RetroPlayer::CheckSides() {
    if (!bottom_detect || jump_counter != 0 || y_counter != 0) return 0;
    const int belt = CheckBelt(Column(), Row() + 1);
    return (belt == -1 && right_detect) || (belt == 1 && left_detect) ? 1 : 0;
}

void RetroPlayer::AdjustPosition() {
    if (y_counter == 0) {
        if (x_counter > 0) {
            --x_counter;
            x -= 2;
        } else if (x_counter < 0) {
            ++x_counter;
            x += 2;
        }
    }
    if (y_counter > 0) {
        --y_counter;
        y -= 2;
    } else if (y_counter < 0) {
        ++y_counter;
        y += 2;
    }
}

void RetroPlayer::Collision() {
    const int col = Column(), row = Row();
    left_detect = SolidObjects(col - 1, row).empty() ? 0 : 1;
    right_detect = SolidObjects(col + 1, row).empty() ? 0 : 1;
    bottom_detect = SolidObjects(col, row + 1).empty() ? 0 : 1;
    top_detect = SolidObjects(col, row - 1).empty() ? 0 : 1;
}

std::string RetroPlayer::SolidObjects(int col, int row) const {
    const std::string& code = Cell(col, row);
    return IsRetroSolid(code) ? code : std::string();
}

int RetroPlayer::CheckBelt(int col, int row) const { return RetroCell(Cell(col, row)).belt; }

std::string RetroPlayer::HiddenObjects(int col, int row) const {
    const std::string& code = Cell(col, row);
    return RetroCell(code).hidden ? code : std::string();
}

std::string RetroPlayer::HeadCollidingObjects(int col, int row) const {
    const std::string& code = Cell(col, row);
    return RetroCell(code).head.becomes.empty() ? std::string() : code;
}

void RetroPlayer::ActivateObject(int col, int row) {
    const RetroHeadHit& hit = RetroCell(Cell(col, row)).head;
    if (hit.becomes.empty()) return;
    field->Set(col, row, hit.becomes);
    SoundFX::Play(hit.sound);
    if (!hit.prize.empty()) PrizeBlockReveal(hit.prize, col, row - 1);
    score += hit.score_change;
    if (score > RETRO_SCORE_MAX) score = RETRO_SCORE_MAX;
}

void RetroPlayer::ItemCollect(int col, int row) {
    const RetroTouch& touch = RetroCell(Cell(col, row)).touch;
    if (touch.secret_door) secret_level = 1;
    if (touch.sound) SoundFX::Play(touch.sound);
    score += touch.score_change;
    if (touch.clears) Collect(col, row);
    ClampScore();
}

void RetroPlayer::Collect(int col, int row) {
    const RetroCellInfo& cell = RetroCell(Cell(col, row));
    if (cell.touch.clears) field->Set(col, row, RETRO_EMPTY);
}

void RetroPlayer::PrizeBlockReveal(const std::string& item, int col, int row) {
    // Up the column while the cells are empty; a cell off the grid reads as
    // a wall, so the run always ends.
    while (Cell(col, row) == RETRO_EMPTY) {
        field->Set(col, row, item);
        --row;
    }
    if (Cell(col, row) == RETRO_HIDDEN) field->Set(col, row, RETRO_USED_BLOCK);
}

void RetroPlayer::Draw() const {
    DrawStateScope restore;
    plat::SetScale(2, 2);
    if (player_image) plat::DrawImage(player_image, float(x), float(y), 0);
}

AutoRetroPlayer::AutoRetroPlayer(RetroImages images)
    : RetroPlayer(16 * RETRO_WALKER_COLUMN, 16 * (RETRO_WALKER_ROW + RETRO_ROW_SHIFT), images) {}

void AutoRetroPlayer::SetPath(int version) {
    if (version == 2)
        pathway.assign(RETRO_PATH_A.begin(), RETRO_PATH_A.end());
    else
        pathway.assign(RETRO_PATH_B.begin(), RETRO_PATH_B.end());
}

void AutoRetroPlayer::movement() {
    if (x_counter == 0 && y_counter == 0 && !pathway.empty()) {
        if (current_value < 0) {
            current_value = pathway[std::size_t(current_index)];
            current_index = (current_index + 1) % int(pathway.size());
        }
        switch (current_value % 4) {
        case 0: x_counter = -STEP_FRAMES; break;
        case 1: y_counter = -STEP_FRAMES; break;
        case 2: x_counter = STEP_FRAMES; break;
        default: y_counter = STEP_FRAMES; break;
        }
        current_value -= 4;
        Collect(x / 16, y / 16);
    }
    AdjustPosition();
}

}  // namespace kw
