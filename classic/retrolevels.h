// The classic mini-game (frame 14): one RetroLevels object holds the whole
// game. An attract mode in which a walker roams the attract level behind a
// three-item title menu, two pages of instructions, twenty levels played in
// order with a secret room, a pause box, a game-over box, an ending with a
// starry field and a closing box that records the version's best score.
//
// Levels enter the field row by row (a reveal of 97 frames) from the
// version's level file; during a reveal the game only draws.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classic/retroboxes.h"
#include "classic/retroplayer.h"
#include "platform/font.h"
#include "platform/image.h"
#include "core/menu.h"

namespace kw {

// The level names of a version: entry n - 1 names level n (21 the secret
// room). Leading blanks centre a name on the score line.
const std::array<std::string, 21>& RetroLevelNames(int version);

// Every text the game of a version draws (the texts of its boxes, menus,
// help pages and titles, its level names, and samples of its numbers).
std::vector<std::string> RetroTexts(int version);

// Reads level n of a level file into `cells` (960 two-digit texts, row by
// row; the start cell and the blank byte 0x20 read as "00") and answers the
// start cell's column and row, or -1, -1 without one. Bytes that lie outside
// the file's 21,120 bytes (a short file, or a level outside 0 to 21) read as
// wall blocks "03".
struct RetroLevelRead {
    std::vector<std::string> cells;
    int start_column = -1;
    int start_row = -1;
};
RetroLevelRead ReadRetroLevel(const std::string& url, int n);

class RetroLevels {
public:
    static constexpr int Y_SHIFT = 48;
    static constexpr int REVEAL_FRAMES = 96;   // counts of a reveal; it ends on the next frame
    static constexpr int ENDING_FRAMES = 120;  // frames of stars before the end box
    static constexpr int START_SCORE = 100;

    // Levels in the `level` field.
    static constexpr int LEVEL_ATTRACT = -1;
    static constexpr int LEVEL_QUITTING = -2;

    std::string dataname;
    plat::Image blocks;
    std::unique_ptr<RetroPlayer> kipwren;
    plat::Font retrofont;
    int startx = 0, starty = 0;
    std::unique_ptr<AutoRetroPlayer> demo_player;
    int level = LEVEL_ATTRACT;
    int version = 1;
    std::array<std::string, 21> name_list;
    int secret_level = 0;
    int gamefinished = 0;
    int ending_counter = 0;
    Menu mainmenu_c;   // title menu: 3 entries, wrapping; Escape chooses Quit Game
    Menu pausemenu_c;  // pause menu: 2 entries; Escape chooses End Game
    std::vector<std::string> level_buffer;  // 40 x 24, row by row; empty when no reveal runs
    int level_counter = 0;
    std::optional<RetroTable> instruction_table, gameover_table, pause_table, end_table;
    int instruct_index = 0;
    std::optional<DiscoEffect> colorize_effect;

    // The hero's own picture for the help page.
    plat::Image hero_image;

    // A game of version 1 or 2 (any other value plays version 1), revealing
    // its attract level.
    static std::unique_ptr<RetroLevels> Create(int version);
    ~RetroLevels();

    int LoadLevel(int n);
    // One frame of the game, drawing included.
    void Update();
    void Draw();
    void DrawFont(const std::string& text, int x, int y, int r, int g, int b);

    // The version's best score (best_scores entry 14 + version).
    int BestScore() const;
    bool RevealPending() const { return !level_buffer.empty(); }
    bool BoxOpen() const { return instruction_table || gameover_table || pause_table || end_table; }

private:
    RetroLevels() = default;
    void RevealStep();
    void EndReveal();
    void TitleMenu();
    void PlayHero();
    void InstructionBox();
    void GameOverBox();
    void PauseBox();
    void EndBox();
    void DrawField();
    void DrawHelpPage();
    // Texts that change only now and then, made when they change.
    const std::string& SevenDigits(int value, std::string& cache, int& cached_value);

    plat::Image big_blocks_;  // `blocks` at twice the size, for the field
    std::string title_line_, credit_line_;
    std::string best_line_;
    int best_line_value_ = -1;
    std::string score_text_;
    int score_text_value_ = -1;
    std::string level_text_;
    int level_text_value_ = -1;
    std::string digits_best_, digits_score_;
    int digits_best_value_ = -1, digits_score_value_ = -1;
};

// Draws the field from the level grid's layer 0 (grid rows 3 to 26): each
// cell a tile of `big_blocks`, the strip at twice its size (DoubleSizeImage),
// so that the 960 tiles of a frame are plain copies; the rows from
// `dark_from` down in the finished game's dark grey. Scale 1 and white
// afterwards.
void DrawRetroField(const plat::Image& big_blocks, int dark_from);
// The same picture at twice the size, each pixel a 2 x 2 block: what drawing
// it unfiltered at scale 2 shows.
plat::Image DoubleSizeImage(const plat::Image& image);

// Seven decimal digits with leading zeros ("0000000" for 0).
std::string RetroSevenDigits(int value);

}  // namespace kw
