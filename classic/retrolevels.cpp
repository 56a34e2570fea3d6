/*
 * Runs the classic game frame by frame, from the title menu through the levels to the ending. Each
 * frame draws first and then does one of three things: a step of the row-by-row level reveal, a
 * step of play or menu, or a step of the open box. LoadLevel only fills level_buffer and the start
 * position; the reveal copies that buffer into the level grid, and EndReveal then sets the level
 * number and creates the hero or the attract walker. It decides by level and secret_level, so code
 * that starts a load also has to leave these two right for it.
 */
#include "classic/retrolevels.h"

#include <cstdio>

#include "classic/retrocells.h"
#include "classic/retrolayout.h"
#include "core/controls.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/stream.h"
#include "play/levelgrid.h"

namespace kw {

namespace {

// Sounds of the classic game.
constexpr int SOUND_CONFIRM = SFX_CHOICE;
constexpr int SOUND_CLOSE = SFX_CANCEL;
constexpr int SOUND_OPEN = SFX_OPEN_STEP;
constexpr int SOUND_PAUSE = SFX_PAUSE;
constexpr int SOUND_GAME_OVER = SFX_DEATH;
constexpr int SOUND_PAGE = SFX_PAGE_TURN;

// Songs of the classic playlist.
constexpr int SONG_TUNE = 0;
constexpr int SONG_LEVEL_CLEAR = 1;
constexpr int QUIT_FADE_FRAMES = 80;

// Text colours.
struct Rgb {
    int r, g, b;
};
constexpr Rgb GREEN = {84, 252, 84};
constexpr Rgb RED = {252, 84, 84};
constexpr Rgb WHITE = {255, 255, 255};
constexpr int FINISHED_SHADE = 63;

// Title menu options.
constexpr int MENU_START = 0;
constexpr int MENU_INSTRUCTIONS = 1;
constexpr int MENU_QUIT = 2;
constexpr int PAUSE_CONTINUE = 0;
constexpr int PAUSE_END = 1;

const std::array<std::string, 21> NAMES_1 = {
    "  Snow Cliff", "   Dorzania",  "    Chinka",  "Mammoth Hill", "   Low Life",    "  Dome City",  "   Donisec",
    "  Mover Mt.",  "  Snoidaria", "   Tonkarna", "  Army Base",  " Lava Lairs",    " Emerald Pit", " Glass Arch",
    "Dizona Block", "Questionable", "Diamond Tower", " Lava Trench", "  Lava Doom", " Power Mines", " Secret Room"};

const std::array<std::string, 21> NAMES_2 = {
    " Warm-Up!!",   " Vortex Pit",  "  Pizza!!!",    " Eye Balls..", " Snid - Vody",  " Amazing....", "Movers & Lips",
    "Wild Eights!", "Middle - East", "   Tonkarna",  " Tough Luck!", "    Lava.",     "Emerald Mines", "Diamond Pit!",
    "Not So Easy!", "  Geyser!",     "      ?",      "  Can You??",  "$500,000,000",  " Power Mines", " Secret Room"};

// The help page's items: tile frame (-1 the hero) and label.
struct HelpItem {
    int frame;
    std::string label;
};
// The frames are those of the cell table, and the labels repeat its scores: frame 8 is the tile of
// cell "09", whose touch gives 1000. A changed score there needs its label changed here.
const HelpItem HELP_ITEMS[14] = {
    {0, "Background"},    {1, "Coin +100"},          {2, "Fireball -200"},      {3, "Block"},
    {6, "Lava -500"},     {8, "Emerald +1000"},      {9, "Glass Block"},        {10, "Diamond +1000"},
    {4, "Mover1 - Has Arrow"}, {11, "Mover2 - Arrowless"}, {13, "Hit w/ Head Block"}, {12, "Question Block"},
    {14, "Power Item +10000"}, {-1, "Kip Wren (you)"}};

// The texts, made once.
const std::string TEXT_GAME_OVER = "GAME OVER!";
const std::string TEXT_BETTER_LUCK = "Better luck";
const std::string TEXT_NEXT_TIME = "next time!";
const std::string TEXT_PRESS_START = "Press Start...";
const std::string TEXT_PAUSE = "PAUSE";
const std::string TEXT_CONTINUE = "Continue Game";
const std::string TEXT_END_GAME = "End Game";
const std::string TEXT_CONGRATULATIONS = "Congratulations!!";
const std::string TEXT_ROCK_1 = "HEY!  YOU ROCK IN THIS";
const std::string TEXT_ROCK_2 = "GAME! WE'RE NOT WORTHY!!";
const std::string TEXT_ROCK_3 = "WE'RE NOT WORTHY!!!!";
const std::string TEXT_BEST_SCORE = "Best Game Score:";
const std::string TEXT_YOUR_SCORE = "Your Game Score:";
const std::string TEXT_NEW_BEST = "YOUR NEW PERSONAL BEST";
const std::string TEXT_START_GAME = "Start Game";
const std::string TEXT_INSTRUCTIONS = "View Instructions";
const std::string TEXT_QUIT_GAME = "Quit Game";
const std::string TEXT_YOU_WON = "You Won Another Pointless Game!!";
const std::string TEXT_THE_END = "The End";
const std::string TEXT_HELP_TITLE = "Kip Wren Help...";
const std::string TEXT_HELP_1 = "Objective - To get to";
const std::string TEXT_HELP_2 = "the top line of the";
const std::string TEXT_HELP_3 = "screen.";
const std::string TEXT_HELP_KEYS = "  KEYS";
const std::string TEXT_HELP_MOVE = "Arrows - Move";
const std::string TEXT_HELP_PAUSE = "Start - Pause";
const std::string TEXT_HELP_JUMP = "Jump - Jump?";
const std::string TEXT_HELP_DIE_1 = "You die when you have";
const std::string TEXT_HELP_DIE_2 = "0 or less points.";
const std::string TEXT_HELP_ITEMS = "Items of the game:";
const std::string TEXT_HELP_PAGE_1 = "Press Start...  (1/2)";
const std::string TEXT_HELP_PAGE_2 = "Press Start...  (2/2)";

// The title's two credit lines.
std::string TitleLine(int version) { return "** KIP WREN " + std::to_string(version) + " - THE CLASSIC **"; }
const std::string CREDIT_LINE = "by the Kip Wren team, 2027";

bool Confirm() { return ConfirmPressed(CONTROL_HIT) != 0; }
bool Escape() { return EscapePressed() != 0; }

// A menu of the classic game: its own cursor picture, and no sound of its
// own on a choice (each choice plays its own).
void SetupMenu(Menu& menu, int count, int x, int first_y, bool wrap, int escape_entry, const plat::Image& image) {
    menu.Create(count, wrap);
    menu.PlaceColumn(x, first_y, 16);
    menu.escape_entry = escape_entry;
    menu.choice_sound = 0;
    if (image) menu.cursor.image = image;
}

}  // namespace

// Copies each source pixel to a 2 by 2 square: pixel (5, 3) of the result comes from (2, 1). The
// handle is doubled too, so that the picture keeps its place relative to the drawing point. An
// empty image comes back as it is.
plat::Image DoubleSizeImage(const plat::Image& image) {
    if (!image) return image;
    auto out = std::make_shared<plat::ImageData>();
    out->width = image->width * 2;
    out->height = image->height * 2;
    out->flags = image->flags;
    out->handle_x = image->handle_x * 2;
    out->handle_y = image->handle_y * 2;
    for (const plat::Pixmap& frame : image->frames) {
        plat::Pixmap big(frame.width * 2, frame.height * 2);
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x) big.At(x, y) = frame.At(x / 2, y / 2);
        out->frames.push_back(std::move(big));
    }
    return out;
}

const std::array<std::string, 21>& RetroLevelNames(int version) { return version == 2 ? NAMES_2 : NAMES_1; }

std::vector<std::string> RetroTexts(int version) {
    std::vector<std::string> out = {
        TEXT_GAME_OVER,   TEXT_BETTER_LUCK, TEXT_NEXT_TIME,   TEXT_PRESS_START, TEXT_PAUSE,       TEXT_CONTINUE,
        TEXT_END_GAME,    TEXT_CONGRATULATIONS, TEXT_ROCK_1,  TEXT_ROCK_2,      TEXT_ROCK_3,      TEXT_BEST_SCORE,
        TEXT_YOUR_SCORE,  TEXT_NEW_BEST,    TEXT_START_GAME,  TEXT_INSTRUCTIONS, TEXT_QUIT_GAME,  TEXT_YOU_WON,
        TEXT_THE_END,     TEXT_HELP_TITLE,  TEXT_HELP_1,      TEXT_HELP_2,      TEXT_HELP_3,      TEXT_HELP_KEYS,
        TEXT_HELP_MOVE,   TEXT_HELP_PAUSE,  TEXT_HELP_JUMP,   TEXT_HELP_DIE_1,  TEXT_HELP_DIE_2,  TEXT_HELP_ITEMS,
        TEXT_HELP_PAGE_1, TEXT_HELP_PAGE_2, TitleLine(version), CREDIT_LINE,
        "        Best Game Score: " + RetroSevenDigits(1234567), "Score: " + RetroSevenDigits(9876543),
        "Level: 0123456789"};
    for (const HelpItem& item : HELP_ITEMS) out.push_back(item.label);
    for (const std::string& name : RetroLevelNames(version)) out.push_back(name);
    return out;
}

// Pads with zeros to seven characters, the sign included: 1234 gives "0001234" and -200 gives
// "-000200". A longer number is not cut.
std::string RetroSevenDigits(int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%07d", value);
    return buf;
}

RetroLevelRead ReadRetroLevel(const std::string& url, int n) {
    RetroLevelRead out;
    // Starting from walls means that a missing or short file still gives a full set of 960 cells,
    // which RevealStep relies on.
    out.cells.assign(RETRO_LEVEL_BYTES, RETRO_WALL);
    plat::StreamPtr stream = plat::OpenStream(url);
    // Only the 21,120 bytes of the file are read; anything beyond them (or a
    // level number outside 0 to 21) stays a wall block.
    const long long first = (long long)(n) * RETRO_LEVEL_BYTES;
    unsigned char bytes[RETRO_LEVEL_BYTES];
    std::size_t got = 0;
    if (stream && n >= 0 && n < RETRO_LEVEL_COUNT && stream->Seek(first)) {
        got = stream->Read(bytes, RETRO_LEVEL_BYTES);
        const long long size = stream->Size();
        // Bytes past the reported size do not count. With a size of 1000, level 1 begins at byte
        // 960, so only 1000 - 960 = 40 cells are taken and the other 920 stay walls.
        if (size < first + (long long)got) got = size > first ? std::size_t(size - first) : 0;
    }
    for (std::size_t k = 0; k < got; ++k) {
        const int column = int(k) % RETRO_COLUMNS, row = int(k) / RETRO_COLUMNS;
        unsigned char b = bytes[k];
        // The start cell only marks a position and is stored as empty. Should a level hold
        // several, the last one read wins; with none, start_column keeps its initial value, which
        // LoadLevel tests.
        if (b == RETRO_BYTE_START) {
            out.start_column = column;
            out.start_row = row;
            b = RETRO_BYTE_EMPTY;
        } else if (b == RETRO_BYTE_BLANK) {
            b = RETRO_BYTE_EMPTY;
        }
        out.cells[k] = RetroByteText(b);
    }
    return out;
}

// Any version but 2 runs as version 1. The attract level is loaded at once, but its cells reach
// the grid only through the reveal. The position provider keeps a reference to the game, which
// holds because the object lives on the heap and does not move with the returned pointer.
std::unique_ptr<RetroLevels> RetroLevels::Create(int v) {
    std::unique_ptr<RetroLevels> game(new RetroLevels());
    RetroLevels& g = *game;
    g.version = v == 2 ? 2 : 1;
    g.dataname = g.version == 2 ? "classickw2.dat" : "classickw1.dat";
    g.name_list = RetroLevelNames(g.version);
    g.blocks = plat::LoadAnimImage(g.version == 2 ? "incbin::retro_blocks2.png" : "incbin::retro_blocks.png", 8, 8, 0,
                                   17, 0);
    g.big_blocks_ = DoubleSizeImage(g.blocks);
    g.retrofont = plat::LoadImageFont("incbin::pcsenior.ttf", 16, plat::SMOOTHFONT);
    g.hero_image = plat::LoadImage("incbin::retrokipwren.png", plat::MASKEDIMAGE);
    const plat::Image cursor = plat::LoadAnimImage("incbin::retrocursor.png", 16, 16, 0, 2, plat::DEFAULT_IMAGE_FLAGS);
    SetupMenu(g.mainmenu_c, 3, 216, 432, true, MENU_QUIT, cursor);
    SetupMenu(g.pausemenu_c, 2, 216, 224, false, PAUSE_END, cursor);
    g.title_line_ = TitleLine(g.version);
    g.credit_line_ = CREDIT_LINE;
    g.LoadLevel(RETRO_ATTRACT_LEVEL);
    // The runner's view of the figure on the field: the hero, or in the
    // attract mode the walker.
    SetHeroPositionProvider([&g](float& hx, float& hy) {
        // While a new level is being revealed neither figure exists, and the provider reports no
        // position.
        const RetroPlayer* who = g.kipwren ? g.kipwren.get() : g.demo_player.get();
        if (!who) return false;
        hx = float(who->x);
        hy = float(who->y);
        return true;
    });
    return game;
}

// The provider refers to this object, so it must be taken away before the object is gone.
RetroLevels::~RetroLevels() { SetHeroPositionProvider(nullptr); }

// Version 1 uses entry 15 of best_scores and version 2 entry 16; EndBox writes the same entry.
int RetroLevels::BestScore() const { return best_scores[14 + version]; }

// Neither the grid nor the level number changes here; both wait for the reveal. A level without a
// start cell keeps the start position of the one before. A start at column 4, row 8 gives x = 64
// and y = 16 * (8 + 3) = 176.
int RetroLevels::LoadLevel(int n) {
    RetroLevelRead read = ReadRetroLevel("incbin::" + dataname, n);
    level_buffer = std::move(read.cells);
    if (read.start_column >= 0) {
        startx = 16 * read.start_column;
        starty = 16 * (read.start_row + RETRO_ROW_SHIFT);
    }
    return 0;
}

// Colour 0, 0, 0 means that the colour already set is kept, so black text cannot be asked for.
// After a coloured text the drawing colour is white, whatever it was before.
void RetroLevels::DrawFont(const std::string& text, int x, int y, int r, int g, int b) {
    plat::SetImageFont(retrofont);
    const bool coloured = r != 0 || g != 0 || b != 0;
    if (coloured) plat::SetColor(r, g, b);
    plat::DrawText(text, float(x), float(y));
    if (coloured) plat::SetColor(255, 255, 255);
    plat::SetImageFont(nullptr);
}

// The text is made again only when the number changes. The test for an empty cache covers the
// first call, when cached_value may already equal value. Each number shown needs its own pair of
// cache and cached value.
const std::string& RetroLevels::SevenDigits(int value, std::string& cache, int& cached_value) {
    if (cached_value != value || cache.empty()) {
        cache = RetroSevenDigits(value);
        cached_value = value;
    }
    return cache;
}

// ---- one frame ----------------------------------------------------------------

void RetroLevels::Update() {
    Draw();
    if (kipwren) {
        if (gamefinished) plat::SetColor(FINISHED_SHADE, FINISHED_SHADE, FINISHED_SHADE);
        kipwren->Draw();
        plat::SetColor(255, 255, 255);
    }
    if (demo_player) demo_player->Draw();

    if (RevealPending()) {
        RevealStep();
        return;
    }

    // An open box stops the hero and the walker, though both are still drawn. PlayHero has to come
    // before the pause test: it may drop the hero, and the test for kipwren then keeps a pause box
    // from opening on top of the game-over box.
    if (!BoxOpen()) {
        if (level == LEVEL_ATTRACT) TitleMenu();
        if (demo_player) demo_player->update();
        PlayHero();
        // Pause.
        if (kipwren && level > 0 && score > 0 && !gamefinished &&
            (ControlState(button_start, CONTROL_HIT) || Escape())) {
            music->pause = 1;
            // StopAll comes first, or it would also silence the pause sound.
            SoundFX::StopAll();
            SoundFX::Play(SOUND_PAUSE);
            pause_table = RetroTable::Create(200, 192, 256, 64);
        }
        // The ending: 60 batches of stars over 120 frames, then the end box.
        if (gamefinished && !BoxOpen()) {
            if (ending_counter < ENDING_FRAMES) {
                ++ending_counter;
                if (ending_counter % 2 == 1) RetroParticles::AddParticle();
            } else {
                end_table = RetroTable::Create(128, 272, 384, 112);
            }
        }
        return;
    }

    // At most one of the four boxes exists, since each is opened only when no other is there.
    if (instruction_table)
        InstructionBox();
    else if (gameover_table)
        GameOverBox();
    else if (pause_table)
        PauseBox();
    else if (end_table)
        EndBox();
}

// Puts one row into the grid on each fourth frame: counter 3 sets row 0, counter 7 row 1 and
// counter 95 row 23. REVEAL_FRAMES therefore has to be from 95 to 98; less would leave out the
// bottom row, and 99 would reach row 24, past the end of the buffer. The frame after the last
// count ends the reveal.
void RetroLevels::RevealStep() {
    if (level_counter < REVEAL_FRAMES) {
        ++level_counter;
        if (level_counter % 4 == 3) {
            const int r = level_counter / 4;
            for (int c = 0; c < RETRO_COLUMNS; ++c) {
                std::string& cell = level_buffer[std::size_t(r * RETRO_COLUMNS + c)];
                level_grid[c][r + RETRO_ROW_SHIFT][0] = cell;
                cell.clear();
            }
        }
        return;
    }
    EndReveal();
}

// The new level number follows from the old one by the same level % 21 + 1 that PlayHero loads by,
// so the two have to stay in step: 0 gives 1, 7 gives 8, and the secret room's 21 gives 1.
// OnLevelLoaded comes last, when the level number and the figure are in place.
void RetroLevels::EndReveal() {
    if (level == LEVEL_QUITTING) {
        frame_done = 1;
        return;
    }
    if (level == LEVEL_ATTRACT) {
        gamefinished = 0;
        ending_counter = 0;
        RetroParticles::Clear();
        demo_player = std::make_unique<AutoRetroPlayer>();
        demo_player->SetPath(version);
        music->selection(SONG_TUNE, 0);
    } else {
        if (secret_level) {
            level = RETRO_SECRET_LEVEL;
            secret_level = 0;
        } else {
            level = level % 21 + 1;
        }
        kipwren = RetroPlayer::Create(startx, starty);
    }
    FlushControls();
    level_buffer.clear();
    input_blocked = 0;
    level_counter = 0;
    OnLevelLoaded();
}

void RetroLevels::TitleMenu() {
    const int choice = mainmenu_c.Poll();
    if (choice == MENU_QUIT) {
        SoundFX::Play(SOUND_CONFIRM);
        demo_player.reset();
        // Empty texts are codes without a tile, so the reveal wipes the field row by row before
        // EndReveal sets frame_done.
        level_buffer.assign(RETRO_LEVEL_BYTES, std::string());
        level = LEVEL_QUITTING;
        music->fadingVolume(BGM::FADEOUT, float(QUIT_FADE_FRAMES));
    } else if (choice == MENU_START) {
        SoundFX::Play(SOUND_CONFIRM);
        demo_player.reset();
        // The 0 makes EndReveal count up to 1, the level loaded on the next line. Until then
        // neither the title texts nor the score line are drawn.
        level = 0;
        LoadLevel(1);
        score = START_SCORE;
    } else if (choice == MENU_INSTRUCTIONS) {
        SoundFX::Play(SOUND_OPEN);
        instruction_table = RetroTable::Create(160, 96, 336, 272);
        instruct_index = 0;
    }
    mainmenu_c.Draw();
}

// The order of the tests matters: a score of 0 ends the game even in the frame in which the hero
// clears the level, and a cleared level goes before a secret door. The test is for exactly 0, so
// it relies on the score stopping there and not going negative.
void RetroLevels::PlayHero() {
    if (!kipwren || gamefinished) return;
    kipwren->update();
    if (score == 0 && level > 0) {
        SoundFX::Play(SOUND_GAME_OVER);
        gameover_table = RetroTable::Create(160, 192, 336, 96);
        music->stop();
        kipwren.reset();
    } else if (kipwren->level_clear) {
        OnLevelCleared();
        if (level == RETRO_LAST_LEVEL) {
            // The hero is kept after the last level, so Update goes on drawing him, darkened;
            // EndBox drops him later.
            gamefinished = 1;
            music->selection(SONG_LEVEL_CLEAR, 0);
        } else {
            kipwren.reset();
            LoadLevel(level % 21 + 1);
        }
    } else if (kipwren->secret_level) {
        kipwren.reset();
        secret_level = 1;
        LoadLevel(RETRO_SECRET_LEVEL);
    }
}

// ---- the boxes -------------------------------------------------------------------

void RetroLevels::InstructionBox() {
    RetroTable& box = *instruction_table;
    box.Update();
    // Confirm turns the page once and closes the box from the second page; Escape closes it from
    // either. Presses count only once the box is fully open.
    if (Confirm() && box.IsFullyOpen()) {
        if (instruct_index == 0) {
            instruct_index = 1;
            SoundFX::Play(SOUND_PAGE);
        } else {
            box.CloseTable();
            SoundFX::Play(SOUND_CLOSE);
        }
    } else if (Escape() && box.IsFullyOpen()) {
        box.CloseTable();
        SoundFX::Play(SOUND_CLOSE);
    }
    {
        DrawStateScope restore;  // the viewport back on the whole screen afterwards
        box.SetMenuViewport();
        DrawHelpPage();
    }
    // The reset comes last, because box refers to the object it destroys and DrawHelpPage reads it
    // too.
    if (box.IsClosed()) instruction_table.reset();
}

void RetroLevels::DrawHelpPage() {
    const RetroTable& box = *instruction_table;
    const int x = box.x, y = box.y;
    const auto green = [&](const std::string& text, int dx, int dy) {
        DrawFont(text, x + dx, y + dy, GREEN.r, GREEN.g, GREEN.b);
    };
    green(TEXT_HELP_TITLE, 0, 0);
    green(instruct_index == 0 ? TEXT_HELP_PAGE_1 : TEXT_HELP_PAGE_2, 0, 256);
    if (instruct_index == 0) {
        green(TEXT_HELP_1, 0, 32);
        green(TEXT_HELP_2, 0, 48);
        green(TEXT_HELP_3, 0, 64);
        green(TEXT_HELP_KEYS, 0, 96);
        green(TEXT_HELP_MOVE, 0, 128);
        green(TEXT_HELP_PAUSE, 0, 144);
        green(TEXT_HELP_JUMP, 0, 160);
        green(TEXT_HELP_DIE_1, 0, 208);
        green(TEXT_HELP_DIE_2, 0, 224);
        return;
    }
    green(TEXT_HELP_ITEMS, 0, 16);
    // The tiles are 8 pixels wide and high and are drawn doubled, to fit the 16-pixel line step.
    // Tiles and labels have separate loops so that the scale is back at 1 before the text is
    // drawn. The last item stands at 32 + 16 * 13 = 240, just above the page line at 256.
    plat::SetScale(2, 2);
    for (int k = 0; k < 14; ++k) {
        const int py = y + 32 + 16 * k;
        if (HELP_ITEMS[k].frame >= 0) {
            if (blocks) plat::DrawImage(blocks, float(x), float(py), HELP_ITEMS[k].frame);
        } else if (hero_image) {
            plat::DrawImage(hero_image, float(x), float(py), 0);
        }
    }
    plat::SetScale(1, 1);
    for (int k = 0; k < 14; ++k) green(HELP_ITEMS[k].label, 32, 32 + 16 * k);
}

void RetroLevels::GameOverBox() {
    RetroTable& box = *gameover_table;
    box.Update();
    if ((Confirm() || Escape()) && box.IsFullyOpen()) box.CloseTable();
    {
        DrawStateScope restore;  // the viewport back on the whole screen afterwards
        box.SetMenuViewport();
        DrawFont(TEXT_GAME_OVER, box.x + 80, box.y, GREEN.r, GREEN.g, GREEN.b);
        DrawFont(TEXT_BETTER_LUCK, box.x + 32, box.y + 32, GREEN.r, GREEN.g, GREEN.b);
        DrawFont(TEXT_NEXT_TIME, box.x + 144, box.y + 48, GREEN.r, GREEN.g, GREEN.b);
        DrawFont(TEXT_PRESS_START, box.x, box.y + 80, GREEN.r, GREEN.g, GREEN.b);
    }
    // LEVEL_ATTRACT makes EndReveal set up the walker instead of counting the level up. The hero
    // is already gone, dropped by PlayHero.
    if (box.IsClosed()) {
        gameover_table.reset();
        LoadLevel(RETRO_ATTRACT_LEVEL);
        level = LEVEL_ATTRACT;
    }
}

void RetroLevels::PauseBox() {
    RetroTable& box = *pause_table;
    box.Update();
    if (box.IsFullyOpen()) {
        const int choice = pausemenu_c.Poll();
        if (choice == PAUSE_END) {
            music->stop();
            SoundFX::Play(SOUND_CONFIRM);
            box.CloseTable();
        } else if (choice == PAUSE_CONTINUE) {
            box.CloseTable();
            music->pause = 0;
        }
    }
    {
        DrawStateScope restore;  // the viewport back on the whole screen afterwards
        box.SetMenuViewport();
        DrawFont(TEXT_PAUSE, box.x + 80, box.y, GREEN.r, GREEN.g, GREEN.b);
        DrawFont(TEXT_CONTINUE, box.x + 32, box.y + 32, GREEN.r, GREEN.g, GREEN.b);
        DrawFont(TEXT_END_GAME, box.x + 32, box.y + 48, GREEN.r, GREEN.g, GREEN.b);
        pausemenu_c.Draw();
    }
    if (box.IsClosed()) {
        pause_table.reset();
        // The choice was made before the box began to close, so it is read back from the menu
        // here. The cursor then goes to the continue entry for the next pause.
        if (pausemenu_c.selection() == PAUSE_END) {
            pausemenu_c.Select(PAUSE_CONTINUE);
            LoadLevel(RETRO_ATTRACT_LEVEL);
            level = LEVEL_ATTRACT;
            kipwren.reset();
        }
    }
}

void RetroLevels::EndBox() {
    RetroTable& box = *end_table;
    box.Update();
    if ((Confirm() || Escape()) && box.IsFullyOpen()) box.CloseTable();
    const int x = box.x, y = box.y;
    const int best = BestScore();
    {
        DrawStateScope restore;  // the viewport back on the whole screen afterwards
        box.SetMenuViewport();
        if (score < RETRO_SCORE_MAX) {
            DrawFont(TEXT_CONGRATULATIONS, x + 64, y, GREEN.r, GREEN.g, GREEN.b);
        } else {
            if (!colorize_effect) colorize_effect = DiscoEffect::Create(x + 16, y, 24, 6, 16);
            DrawFont(TEXT_ROCK_1, x + 16, y, WHITE.r, WHITE.g, WHITE.b);
            DrawFont(TEXT_ROCK_2, x, y + 16, WHITE.r, WHITE.g, WHITE.b);
            DrawFont(TEXT_ROCK_3, x + 32, y + 80, WHITE.r, WHITE.g, WHITE.b);
            colorize_effect->Colorize();
            plat::SetColor(255, 255, 255);
    }
    DrawFont(TEXT_BEST_SCORE, x, y + 32, GREEN.r, GREEN.g, GREEN.b);
    DrawFont(TEXT_YOUR_SCORE, x, y + 48, GREEN.r, GREEN.g, GREEN.b);
    DrawFont(SevenDigits(best, digits_best_, digits_best_value_), x + 272, y + 32, WHITE.r, WHITE.g, WHITE.b);
    DrawFont(SevenDigits(score, digits_score_, digits_score_value_), x + 272, y + 48, WHITE.r, WHITE.g, WHITE.b);
    if (score > best) DrawFont(TEXT_NEW_BEST, x + 16, y + 64, RED.r, RED.g, RED.b);
    DrawFont(TEXT_PRESS_START, x, y + 96, GREEN.r, GREEN.g, GREEN.b);
    }
    if (box.IsClosed()) {
        // The best score is stored only now, so that the line about a new best stays in view while
        // the box is open. A game that ends in the game-over box or from the pause box does not
        // come through here and leaves the best score as it was.
        if (score > best) {
            best_scores[14 + version] = score;
            progress_saved = 0;
        }
        colorize_effect.reset();
        end_table.reset();
        kipwren.reset();
        LoadLevel(RETRO_ATTRACT_LEVEL);
        level = LEVEL_ATTRACT;
    }
}

// ---- drawing ---------------------------------------------------------------------

void DrawRetroField(const plat::Image& big_blocks, int dark_from) {
    DrawStateScope restore;
    for (int r = 0; r < RETRO_ROWS; ++r) {
        // The dark colour stays set from row dark_from to the bottom. With RETRO_ROWS, 24, that
        // row is never reached and nothing is darkened.
        if (r == dark_from) plat::SetColor(FINISHED_SHADE, FINISHED_SHADE, FINISHED_SHADE);
        for (int c = 0; c < RETRO_COLUMNS; ++c) {
            const int frame = RetroTileFrame(level_grid[c][r + RETRO_ROW_SHIFT][0]);
            if (frame >= 0 && big_blocks)
                plat::DrawImage(big_blocks, float(16 * c), float(16 * r + RetroLevels::Y_SHIFT), frame);
        }
    }
}

void RetroLevels::DrawField() {
    // During the ending the level counter is 0, and (0 + 1) / 4 = 0 darkens the whole field. In
    // the reveal that follows, counter 3 has just set row 0 and gives 1, so new rows are bright
    // while the old ones below stay dark.
    DrawRetroField(big_blocks_, gamefinished ? (level_counter + 1) / 4 : RETRO_ROWS);
}

void RetroLevels::Draw() {
    DrawField();
    if (gamefinished) {
        // The stars keep to the part of the field not yet replaced: after 10 rows, at counter 39,
        // their area begins 160 pixels lower and is 384 - 160 = 224 pixels high.
        const int k = (level_counter + 1) / 4;
        DrawStateScope restore;
        ApplyCenteredViewport(0, Y_SHIFT + 16 * k, GAME_WIDTH, 384 - 16 * k);
        RetroParticles::DrawAll();
    }
    if (level == LEVEL_ATTRACT && !RevealPending()) {
        DrawFont(title_line_, 16, 0, WHITE.r, WHITE.g, WHITE.b);
        DrawFont(credit_line_, 64, 16, GREEN.r, GREEN.g, GREEN.b);
        if (best_line_value_ != BestScore() || best_line_.empty()) {
            best_line_value_ = BestScore();
            best_line_ = "        Best Game Score: " + RetroSevenDigits(best_line_value_);
        }
        DrawFont(best_line_, 0, 32, RED.r, RED.g, RED.b);
        // These heights match mainmenu_c, whose entries begin at 432 and are 16 apart, so that the
        // cursor stands beside its text.
        DrawFont(TEXT_START_GAME, 240, 432, GREEN.r, GREEN.g, GREEN.b);
        DrawFont(TEXT_INSTRUCTIONS, 240, 448, GREEN.r, GREEN.g, GREEN.b);
        DrawFont(TEXT_QUIT_GAME, 240, 464, GREEN.r, GREEN.g, GREEN.b);
    } else if (level > 0) {
        if (!gamefinished) {
            if (score_text_value_ != score || score_text_.empty()) {
                score_text_value_ = score;
                score_text_ = "Score: " + RetroSevenDigits(score);
            }
            if (level_text_value_ != level || level_text_.empty()) {
                level_text_value_ = level;
                // The secret room, level 21, is shown as 0.
                level_text_ = "Level: " + std::to_string(level % 21);
            }
            DrawFont(score_text_, 0, 32, WHITE.r, WHITE.g, WHITE.b);
            const std::string& name = name_list[std::size_t(level - 1)];
            DrawFont(name.size() > 15 ? name.substr(0, 15) : name, 240, 32, WHITE.r, WHITE.g, WHITE.b);
            DrawFont(level_text_, 496, 32, WHITE.r, WHITE.g, WHITE.b);
        } else {
            DrawFont(TEXT_YOU_WON, 80, 32, GREEN.r, GREEN.g, GREEN.b);
            DrawFont(TEXT_THE_END, 256, 208, RED.r, RED.g, RED.b);
        }
    }
}

}  // namespace kw
