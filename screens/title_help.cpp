// The title's help: four pages of instructions in a panel under the title
// picture (CONTROLS with the current bindings, CONTROL SPECIFICS, HOW TO
// PLAY, ITEMS), turned in a ring by left and right.
#include <string>

#include "core/controls.h"
#include "core/effects.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "screens/title.h"

namespace kw {

namespace {

constexpr int WHITE = 0xFFFFFF;
constexpr int CYAN = 0x00FFFF;
constexpr int GREEN = 0x00FF00;
constexpr int RED = 0xFF0000;
constexpr int MAGENTA = 0xFF00FF;
constexpr int YELLOW = 0xFFFF00;
// Negative, so it cannot equal any 0xRRGGBB colour.
constexpr int PICTURE = -1;  // a help item, not a text

// One item of a page at a fixed screen position. A text leaves frame at 0 and a picture leaves
// text empty; DrawPieces reads only the field that applies.
struct Piece {
    int x, y;
    int colour;  // or PICTURE
    std::string text;
    int frame;  // the help item of a PICTURE
};

// Draws a page's table in order. White pieces set no colour, so the draw colour must be white on
// entry, and each coloured piece puts it back for the next text or picture.
void DrawPieces(const Piece* pieces, int count, const plat::Image& items) {
    for (int i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        if (p.colour == PICTURE) {
            DrawImageFrame(items, float(p.x), float(p.y), p.frame);
            continue;
        }
        if (p.colour != WHITE) SetColorRGB(p.colour);
        large_font->draw(p.text, p.x, p.y);
        if (p.colour != WHITE) plat::SetColor(255, 255, 255);
    }
}

// The button names are right-aligned at x 144, at 8 pixels a character: UP starts at 128, DOWN at
// 112, RIGHT at 104. A renamed button needs a new x.
const Piece kSpecifics[] = {
    {128, 304, CYAN, "UP", 0},
    {168, 304, WHITE, "JUMPS (IF ALLOWED), MOVE CURSOR UP", 0},
    {112, 320, CYAN, "DOWN", 0},
    {168, 320, WHITE, "DROPS (UNCONTROLLED JUMPING), MOVE CURSOR DOWN", 0},
    {112, 336, CYAN, "LEFT", 0},
    {168, 336, WHITE, "MOVE KIP LEFT, MOVE CURSOR LEFT", 0},
    {104, 352, CYAN, "RIGHT", 0},
    {168, 352, WHITE, "MOVE KIP RIGHT, MOVE CURSOR RIGHT", 0},
    {112, 368, CYAN, "JUMP", 0},
    {168, 368, WHITE, "JUMPS, ACCEPT OPTIONS", 0},
    {104, 384, CYAN, "START", 0},
    {168, 384, WHITE, "ACCEPT OPTIONS, PAUSES GAME", 0},
    {96, 400, GREEN, "ALLOWING \"UP\" TO JUMP", 0},
    {272, 400, WHITE, "MAKES IT ACT LIKE THE JUMP BUTTON.", 0},
    {96, 416, GREEN, "CONTROLLED JUMPING", 0},
    {256, 416, WHITE, "MAKES YOU HOLD \"JUMP\" TO GO HIGHER.", 0},
};

// A sentence with coloured words is split into pieces, and each x follows from the text before it
// at 8 pixels a character. The first piece has 31 characters, so it ends at 96 + 248 = 344, and
// one space later the next starts at 352. Changing a word means moving the pieces after it on that
// line.
const Piece kHowToPlay[] = {
    {96, 304, WHITE, "THE MAIN OBJECTIVE IS TO EITHER", 0},
    {352, 304, CYAN, "REACH FOR THE EXIT", 0},
    {504, 304, WHITE, "OR", 0},
    {96, 320, CYAN, "COLLECT THE POWER ITEM.", 0},
    {96, 352, WHITE, "MAKE SURE YOU", 0},
    {208, 352, GREEN, "KEEP YOUR SCORE ABOVE ZERO,", 0},
    {432, 352, WHITE, "OR YOU'LL", 0},
    {512, 352, RED, "MELT", 0},
    {96, 368, WHITE, "AND HAVE TO RESTART THE WORLD AGAIN.", 0},
    {96, 400, PICTURE, "", 0},
    {120, 400, WHITE, "LOOK FOR THESE", 0},
    {240, 400, MAGENTA, "MESSAGE BLOCKS", 0},
    {360, 400, WHITE, "TO GIVE YOU", 0},
    {456, 400, MAGENTA, "MORE HELP", 0},
    {96, 416, WHITE, "ALONG THE WAY!", 0},
};

// Pictures use frames 1 to 9 of the help items; frame 0 is the message block on the page before.
// Points are right-aligned within their group: +100 PTS at 240 and +10,000 PTS at 216 both end at
// 304.
const Piece kItems[] = {
    {96, 304, PICTURE, "", 1},   {120, 304, WHITE, "COINS", 0},           {240, 304, GREEN, "+100 PTS", 0},
    {96, 320, PICTURE, "", 2},   {120, 320, WHITE, "CRYSTALS", 0},        {224, 320, GREEN, "+1,000 PTS", 0},
    {96, 336, PICTURE, "", 3},   {120, 336, WHITE, "POWER ITEMS", 0},     {216, 336, GREEN, "+10,000 PTS", 0},
    {336, 304, PICTURE, "", 4},  {360, 304, WHITE, "FIRE", 0},            {480, 304, RED, "-200 PTS", 0},
    {336, 320, PICTURE, "", 5},  {360, 320, WHITE, "LAVA", 0},            {480, 320, RED, "-500 PTS", 0},
    {336, 336, PICTURE, "", 6},  {360, 336, WHITE, "ACID", 0},            {464, 336, RED, "-1,000 PTS", 0},
    {96, 368, PICTURE, "", 7},   {120, 368, WHITE, "QUESTION BLOCKS", 0}, {296, 368, GREEN, "+50 PTS", 0},
    {384, 368, CYAN, "COULD CONTAIN COINS", 0},
    {96, 384, PICTURE, "", 8},   {120, 384, WHITE, "HIDDEN BLOCKS", 0},   {296, 384, GREEN, "+50 PTS", 0},
    {384, 384, CYAN, "WHERE COULD THEY BE?", 0},
    {96, 416, PICTURE, "", 9},   {120, 416, WHITE, "EXIT", 0},            {384, 416, CYAN, "GO THERE!", 0},
};

// Takes the length from the array's type, so adding a row to a table needs no other change. A
// plain pointer would not compile here.
template <std::size_t N>
constexpr int Count(const Piece (&)[N]) {
    return int(N);
}

}  // namespace

// Draws the current page and its footer, then reads input, so a turn shows in the next frame. A
// fifth page would need entries in help_title, kTitleX, the switch and the footer strings, and a
// new modulus.
void MainScreen::HelpMessages() {
    static constexpr int kTitleX[4] = {268, 225, 251, 280};
    DrawPanel(88, 296, 464, 160, 0x5555FF, 0x4040FF, 1);
    // An index outside 0..3 shows page 0, and turning starts from page, which brings help_frame
    // back into range. Leaving does not reset it, so help reopens on the page last shown.
    const int page = help_frame >= 0 && help_frame < 4 ? help_frame : 0;
    DrawTitleText(help_title[page], kTitleX[page], 272, 0x7F7F00, YELLOW);
    switch (page) {
    case 0: DrawControlsPicture(controls_lines_, pagearrow, 248); break;
    case 1: DrawPieces(kSpecifics, Count(kSpecifics), help_items); break;
    case 2: DrawPieces(kHowToPlay, Count(kHowToPlay), help_items); break;
    case 3: DrawPieces(kItems, Count(kItems), help_items); break;
    default: break;
    }

    SetColorRGB(YELLOW);
    large_font->draw(help_left_[page], 120, 432);
    // The padded name is 17 characters wide, so it ends at 384 + 136 = 520, 24 pixels short of the
    // right arrow's x, as the left name starts 24 past the left arrow's.
    large_font->draw(help_right_[page], 384, 432);
    // Back to white before the arrows, which would otherwise be tinted yellow.
    plat::SetColor(255, 255, 255);
    DrawImageFrame(pagearrow, 96, 432, 0);
    {
        // The same picture serves both sides, flipped by a horizontal scale of -1. The block keeps
        // the flip away from the text drawn after it.
        const DrawStateScope mirrored;
        plat::SetScale(-1, 1);
        DrawImageFrame(pagearrow, 544, 432, 0);
    }
    static const std::string kBack = "PRESS START OR JUMP TO GO BACK";
    large_font->draw(kBack, 200, 456);

    // Pages turn on hits, so a held direction turns one page only.
    if (DirectionPressed(CONTROL_HIT, DIRECTION_RIGHT)) {
        help_frame = (page + 1) % 4;
        SoundFX::Play(SFX_PAGE_TURN);
    } else if (DirectionPressed(CONTROL_HIT, DIRECTION_LEFT)) {
        // Adding 3 steps back one page without a negative remainder: page 0 gives 3, where (0 - 1)
        // % 4 would be -1 in C++.
        help_frame = (page + 3) % 4;
        SoundFX::Play(SFX_PAGE_TURN);
    } else if (ConfirmPressed(CONTROL_HIT) || EscapePressed()) {
        frame_selection = STATE_MAIN_MENU;
        SoundFX::Play(SFX_CANCEL);
    }
}

}  // namespace kw
