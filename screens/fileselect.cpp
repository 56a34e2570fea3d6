/*
 * Shows the save slots and lets the player load one, delete one or name a new one on a grid of
 * characters. Frame calls the step for mode_; each step draws its part, polls its own menu, and
 * may switch mode_ or set pending_. Once pending_ is set, the screen keeps drawing until the
 * closing transition ends, and pending_ then picks the next frame. An empty string in names_ marks
 * a free slot, and the slot chosen is carried between modes in file_slot.
 */
#include "screens/fileselect.h"

#include <algorithm>

#include "core/controls.h"
#include "core/effects.h"
#include "core/frames.h"
#include "core/menu.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "core/textint.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "play/transitions.h"
#include "screens/savefile.h"

namespace kw {

namespace {

constexpr int NAME_LENGTH_MAX = 16;
constexpr const char* DEFAULT_NAME = "KIPWREN";
constexpr int GRID_COLUMNS = 12;
constexpr int GRID_CELLS = 72;
// The grid has six rows of 12. Cells 0 to 68 give characters, the last of them a blank, and the
// final three cells of the bottom row are commands.
constexpr int CELL_DELETE = 69;
constexpr int CELL_OK = 70;
constexpr int CELL_CANCEL = 71;
// The name drawn in a slot is cut to what fits in its panel.
constexpr std::size_t SLOT_NAME_SHOWN = 28;

// The values index kColours, so the two must keep the same order.
enum Mode { MODE_SELECT, MODE_DELETE, MODE_NAME };
enum Pending { PENDING_NONE, PENDING_TITLE, PENDING_NEW_SLOT, PENDING_LOAD };
// The first three rows equal the slot numbers, which lets SelectStep use a choice directly as an
// index.
enum FileRow { ROW_FILE_1, ROW_FILE_2, ROW_FILE_3, ROW_DELETE, ROW_BACK };
// The slots take rows 0 to 2 of the delete menu, so its cancel row comes right after them.
enum DeleteRow { DELETE_ROW_CANCEL = 3 };
enum ConfirmRow { CONFIRM_NO, CONFIRM_YES };

struct ModeColours {
    int slot_fill, slot_tint, frame_fill, frame_tint;
};
constexpr ModeColours kColours[3] = {
    {0x7777FF, 0x5B5BFF, 0x5555FF, 0x4040FF},
    {0xFF0000, 0xFF4040, 0x8F0000, 0x7F0000},
    {0x00FFFF, 0x00CFCF, 0x007F7F, 0x006F6F},
};
constexpr int HEADING_SHADOW = 0x007F7F, HEADING = 0x00FFFF;

void FadeMusicOut() {
    if (music) music->fadingVolume(1, 100);
}

class FileSelectionScreen : public GameScreen {
public:
    void Enter() override {
        arrow_ = plat::LoadImage("incbin::rubarrow.png");
        background_ = plat::LoadImage("incbin::filemenubg.png");
        polygoninverse::Create(1);

        std::string worlds[SAVE_SLOTS];
        // The slots are read once, on entry. Everything the slots show is made from this, so a
        // later change has to be copied into these arrays by hand, as DeleteStep does.
        ReadFileSummaries(names_, worlds);
        for (int i = 0; i < SAVE_SLOTS; ++i) {
            lines_[i] = SlotLine(TextToInt(worlds[i]));
            // Only the drawn copy is cut; names_ keeps the whole name, which SelectStep hands to
            // player_name.
            shown_names_[i] = names_[i].substr(0, SLOT_NAME_SHOWN);
            file_labels_[i] = "FILE " + std::to_string(i + 1);
        }

        files_.Create(5, true);
        const int file_y[5] = {164, 220, 276, 320, 344};
        for (int i = 0; i < 5; ++i) files_.Place(i, 152, file_y[i]);
        files_.escape_entry = ROW_BACK;
        files_.choice_sound = 0;

        deletes_.Create(4, true);
        // Uses the first four heights of the file menu, so CANCEL stands where DELETE FILE was.
        for (int i = 0; i < 4; ++i) deletes_.Place(i, 152, file_y[i]);
        deletes_.escape_entry = DELETE_ROW_CANCEL;
        deletes_.choice_sound = 0;

        // Its two entries get their places in DeleteStep, beside the slot in question. Escape
        // counts as NO.
        confirm_.Create(2, false);
        confirm_.axis = Menu::HORIZONTAL;
        confirm_.escape_entry = CONFIRM_NO;
        confirm_.choice_sound = 0;

        letters_.Create(GRID_CELLS, true);
        // Cell 14 is column 2 of row 1 and lands at 228, 226.
        for (int i = 0; i < GRID_CELLS; ++i)
            letters_.Place(i, 180 + 24 * (i % GRID_COLUMNS), 202 + 24 * (i / GRID_COLUMNS));
        letters_.axis = Menu::HORIZONTAL;
        letters_.escape_entry = CELL_CANCEL;
        letters_.choice_sound = 0;
        letters_.cursor.image = plat::LoadAnimImage("incbin::cursorletter.png", 24, 24, 0, 2);

        // One line of text per row of the grid: a blank, then the row's
        // characters two blanks apart, so each stands in the middle of its
        // cell; the blank of cell 68 and the command cells show nothing.
        for (int row = 0; row < GRID_CELLS / GRID_COLUMNS; ++row) {
            // A character and two blanks take 3 * 8 = 24 pixels, the width of a cell. In column 3
            // the cell begins at 252 and its character at 260, with 8 pixels free on either side.
            std::string line = " ";
            for (int col = 0; col < GRID_COLUMNS; ++col) {
                const int cell = row * GRID_COLUMNS + col;
                if (cell >= 68) break;
                if (col > 0) line += "  ";
                line += NameGridCharacter(cell);
            }
            grid_lines_[row] = line;
        }
        name_.reserve(NAME_LENGTH_MAX);

        if (music) {
            MenuMusic();
            music->selection(0, 0);
        }
    }

    void Frame() override {
        const bool transition = TransitionRunning();
        // The screen is left only after the closing transition, so the steps still run and draw
        // while it plays.
        if (pending_ != PENDING_NONE && !transition) {
            LeaveFrame(pending_ == PENDING_TITLE ? FRAME_FRESH_START
                       : pending_ == PENDING_NEW_SLOT ? FRAME_HUB
                                                      : FRAME_LOAD_SAVE);
        } else {
            input_blocked = transition ? 1 : 0;
            const ModeColours& c = kColours[mode_];
            DrawImageFrame(background_, 0, 0, 0);
            DrawPanel(128, 108, 384, 264, c.frame_fill, c.frame_tint, 1);
            // The slots go down first because the delete question paints a black panel over one of
            // them.
            if (mode_ != MODE_NAME) DrawSlots(c);
            switch (mode_) {
            case MODE_SELECT: SelectStep(); break;
            case MODE_DELETE: DeleteStep(); break;
            case MODE_NAME: NameStep(); break;
            default: break;
            }
            // Reads mode_ again, since the step may have changed it: in the frame that picks a
            // free slot the grid cursor is drawn already. In name mode it comes after NameStep and
            // so lies over the letters.
            if (mode_ == MODE_NAME) {
                blink_ = blink_ < 19 ? blink_ + 1 : 0;
                letters_.Draw();
            }
        }
        DrawTransitions();
        PresentScreen();
    }

private:
    // Slots are 56 pixels apart: slot 2 has its panel at y 260 and its name at 268. The world line
    // is shown only for a slot with a name.
    void DrawSlots(const ModeColours& c) {
        for (int i = 0; i < SAVE_SLOTS; ++i) {
            DrawPanel(232, 148 + 56 * i, 240, 48, c.slot_fill, c.slot_tint, 1);
            DrawTitleText(file_labels_[i], 168, 160 + 56 * i, 0xC80000, 0xFF7F7F);
            if (!names_[i].empty()) {
                SetColorRGB(0x00FFFF);
                large_font->draw(shown_names_[i], 240, 156 + 56 * i);
                plat::SetColor(255, 255, 255);
                large_font->draw(lines_[i], 240, 172 + 56 * i);
            } else {
                large_font->draw("START", 332, 164 + 56 * i);
            }
        }
    }

    void SelectStep() {
        DrawTitleText("FILE SELECTION", 240, 116, HEADING_SHADOW, HEADING);
        DrawTitleText("DELETE FILE", 168, 316, HEADING_SHADOW, HEADING);
        DrawTitleText("BACK", 168, 340, HEADING_SHADOW, HEADING);
        const int choice = files_.Poll();
        files_.Draw();
        if (choice >= ROW_FILE_1 && choice <= ROW_FILE_3) {
            if (!names_[choice].empty()) {
                // Only the name and slot are set here; reading the save is left to the frame that
                // PENDING_LOAD leads to.
                player_name = names_[choice];
                file_slot = choice;
                FadeMusicOut();
                SoundFX::Play(SFX_CHOICE);
                polygon::Create(1);
                pending_ = PENDING_LOAD;
            } else {
                SoundFX::Play(SFX_OPEN_STEP);
                // NameStep does not choose a slot itself, so this must be set before the mode
                // changes.
                file_slot = choice;
                mode_ = MODE_NAME;
            }
        } else if (choice == ROW_DELETE) {
            SoundFX::Play(SFX_OPEN_STEP);
            mode_ = MODE_DELETE;
            // Starts on CANCEL, so a second press without moving goes back instead of picking a
            // file.
            deletes_.Select(DELETE_ROW_CANCEL);
        } else if (choice == ROW_BACK) {
            FadeMusicOut();
            SoundFX::Play(SFX_CHOICE);
            polygon::Create(1);
            pending_ = PENDING_TITLE;
        }
    }

    // Works in two stages told apart by confirming_: first the list of slots, then the question
    // drawn over the chosen one.
    void DeleteStep() {
        static const std::string kHeading = "SELECT FILE TO DELETE";
        DrawTitleText(kHeading, 208, 116, HEADING_SHADOW, HEADING);
        DrawTitleText("CANCEL", 168, 316, HEADING_SHADOW, HEADING);
        if (!confirming_) {
            const int choice = deletes_.Poll();
            deletes_.Draw();
            if (choice >= 0 && choice < SAVE_SLOTS) {
                if (!names_[choice].empty()) {
                    SoundFX::Play(SFX_OPEN_STEP);
                    confirming_ = true;
                    file_slot = choice;
                    // NO and YES are moved to the second line of the chosen slot: slot 2 gives y
                    // 172 + 112 = 284.
                    confirm_.Place(CONFIRM_NO, 296, 172 + 56 * choice);
                    confirm_.Place(CONFIRM_YES, 344, 172 + 56 * choice);
                } else {
                    // A free slot has nothing to delete, so the list stays up.
                    SoundFX::Play(SFX_CANCEL);
                }
            } else if (choice == DELETE_ROW_CANCEL) {
                SoundFX::Play(SFX_CANCEL);
                mode_ = MODE_SELECT;
            }
            return;
        }
        // The slot comes back from a global, so it is held within the range of the arrays indexed
        // with it below.
        const int s = std::clamp(file_slot, 0, SAVE_SLOTS - 1);
        DrawPanel(232, 148 + 56 * s, 240, 48, 0x000000, 0x000000, 1);
        static const std::string kSure = "ARE YOU SURE? (LAST WARNING)";
        large_font->draw(kSure, 240, 156 + 56 * s);
        large_font->draw("NO    YES", 312, 172 + 56 * s);
        const int answer = confirm_.Poll();
        confirm_.Draw();
        if (answer == CONFIRM_NO) {
            // Returns to the list of slots, still in delete mode; only a completed deletion or
            // CANCEL leads back to file selection.
            confirming_ = false;
            SoundFX::Play(SFX_CANCEL);
        } else if (answer == CONFIRM_YES && WriteSaveFile() == 1) {
            // The slot now holds the fresh state with an empty name. A write
            // that fails leaves the question up.
            confirming_ = false;
            mode_ = MODE_SELECT;
            // Puts the cursor back on NO, so the next question does not open on YES.
            confirm_.Select(CONFIRM_NO);
            SoundFX::Play(SFX_DEATH);
            // The summaries are not read again, so the screen's own copies are emptied to show the
            // slot as free.
            names_[s].clear();
            shown_names_[s].clear();
        }
    }

    void NameStep() {
        const ModeColours& c = kColours[MODE_NAME];
        static const std::string kHeading = "PLEASE ENTER YOUR NAME";
        DrawTitleText(kHeading, 192, 134, HEADING_SHADOW, HEADING);
        DrawPanel(248, 162, 144, 32, c.slot_fill, c.slot_tint, 1);
        large_font->draw(name_, 256, 170);
        // The underscore stands where the next letter will go, at 8 pixels a letter: after five
        // letters, x 296. At 16 letters there is no room for another, so it is hidden.
        if (blink_ < 10 && name_.size() < std::size_t(NAME_LENGTH_MAX)) {
            SetColorRGB(0x00FFFF);
            large_font->draw("_", 256 + 8 * int(name_.size()), 170);
            plat::SetColor(255, 255, 255);
        }
        for (int row = 0; row < GRID_CELLS / GRID_COLUMNS; ++row) large_font->draw(grid_lines_[row], 180, 206 + 24 * row);
        DrawImageFrame(arrow_, 400, 326, 0);
        small_font->draw("OK", 424, 330);
        {
            // CANCEL as two lines of narrowed letters.
            const DrawStateScope narrow;
            plat::SetScale(0.75f, 1);
            static constexpr int kCancelX[3] = {447, 453, 459};
            static const std::string kCancelTop[3] = {"C", "A", "N"};
            static const std::string kCancelBottom[3] = {"C", "E", "L"};
            for (int i = 0; i < 3; ++i) {
                small_font->draw(kCancelTop[i], kCancelX[i], 325);
                small_font->draw(kCancelBottom[i], kCancelX[i], 334);
            }
        }

        // Up and down move a whole row; the menu itself moves left and right.
        if (DirectionPressed(CONTROL_HELD, DIRECTION_DOWN)) letters_.cursor.NextSelection(GRID_COLUMNS);
        if (DirectionPressed(CONTROL_HELD, DIRECTION_UP)) letters_.cursor.PreviousSelection(GRID_COLUMNS);
        const int cell = letters_.Poll();
        if (cell >= 0 && cell < CELL_DELETE) {
            // A full name ignores further characters without a sound. Cell 68 adds a blank, which
            // counts like a letter.
            if (name_.size() < std::size_t(NAME_LENGTH_MAX)) {
                SoundFX::Play(SFX_TREASURE);
                name_ += NameGridCharacter(cell);
            }
        } else if (cell == CELL_DELETE) {
            // pop_back on an empty string is undefined, so DELETE does nothing then.
            if (!name_.empty()) {
                SoundFX::Play(SFX_ACID);
                name_.pop_back();
            }
        } else if (cell == CELL_OK) {
            SoundFX::Play(SFX_CHOICE);
            // Holds for an empty name as well as for one of blanks only. An empty name must not be
            // stored, because it would make the slot look free.
            if (name_.find_first_not_of(' ') == std::string::npos) name_ = DEFAULT_NAME;
            // WriteSaveFile takes no arguments, so the name has to be in the global before the
            // call.
            player_name = name_;
            WriteSaveFile();
            FadeMusicOut();
            polygon::Create(1);
            pending_ = PENDING_NEW_SLOT;
        } else if (cell == CELL_CANCEL) {
            // Clears the name and returns to cell 0, so that the next slot chosen starts with a
            // fresh entry.
            letters_.Select(0);
            name_.clear();
            SoundFX::Play(SFX_CANCEL);
            mode_ = MODE_SELECT;
        }
    }

    plat::Image arrow_, background_;
    std::string names_[SAVE_SLOTS];
    std::string shown_names_[SAVE_SLOTS];
    std::string lines_[SAVE_SLOTS];
    std::string file_labels_[SAVE_SLOTS];
    std::string grid_lines_[GRID_CELLS / GRID_COLUMNS];
    std::string name_;
    Menu files_, deletes_, confirm_, letters_;
    int mode_ = MODE_SELECT;
    // Has meaning only in MODE_DELETE, and is false again whenever that mode is left.
    bool confirming_ = false;
    int pending_ = PENDING_NONE;
    int blink_ = 0;
};

}  // namespace

// The count of cleared worlds is also the index of the next one: 3 gives "WORLD 4" with
// world_names[3].
std::string SlotLine(int h) {
    // The game never stores a count outside 0..16; anything else is shown as
    // a plain number, never used to pick a world name.
    if (h >= 0 && h <= 13) return "WORLD " + std::to_string(h + 1) + " - " + world_names[h] + " WORLD";
    // The last world's name is shown without the word WORLD after it.
    if (h == 14) return "WORLD 15 - " + std::string(world_names[14]);
    if (h == 15) return "    *ALL WORLDS CLEARED*";
    if (h == 16) return "      *GAME COMPLETED*";
    return std::to_string(h);
}

// Gives the printable ASCII characters without the small letters, and the blank last. Each test
// relies on the ones before it and subtracts the first cell of its range: cell 40 gives 33 + 14 =
// 47, the slash, and cell 41 gives 0. The command cells and numbers outside the grid give a zero
// character, so callers test the cell before adding the result to a name.
char NameGridCharacter(int cell) {
    if (cell < 0 || cell >= 69) return 0;
    if (cell < 26) return char('A' + cell);
    if (cell < 41) return char(33 + cell - 26);   // ! to /
    if (cell < 51) return char('0' + cell - 41);  // digits
    if (cell < 58) return char(58 + cell - 51);   // : to @
    if (cell < 64) return char(91 + cell - 58);   // [ to `
    if (cell < 68) return char(123 + cell - 64);  // { to ~
    return ' ';
}

std::unique_ptr<GameScreen> MakeFileSelectionScreen() { return std::make_unique<FileSelectionScreen>(); }

}  // namespace kw
