// SDL scancodes to the Windows virtual-key codes that the game and
// "options.xml" use. The table goes by key position (a US keyboard's names
// for them), never by the layout's letters, so a binding stays on the same
// physical key whatever layout the desktop uses.
#include <SDL.h>

#include <array>

#include "platform/display_backend.h"

namespace plat::backend {

namespace {

// BuildTable narrows vk to an unsigned char, so it must stay within 1 to 255; 0 would read as no
// key.
struct Pair {
    SDL_Scancode scancode;
    int vk;
};

// Keys that the loops in BuildTable do not cover. Two scancodes may share a code: Return and
// keypad Enter both give 13, so a query by key code cannot tell them apart. Left and right
// modifiers keep separate codes, such as 160 and 161 for Shift.
constexpr Pair PAIRS[] = {
    {SDL_SCANCODE_RETURN, 13},       {SDL_SCANCODE_ESCAPE, 27},     {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},           {SDL_SCANCODE_SPACE, 32},      {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_EQUALS, 187},      {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_BACKSLASH, 220},   {SDL_SCANCODE_NONUSHASH, 220}, {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_APOSTROPHE, 222},  {SDL_SCANCODE_GRAVE, 192},     {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, 190},      {SDL_SCANCODE_SLASH, 191},     {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_PRINTSCREEN, 44},  {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_INSERT, 45},       {SDL_SCANCODE_HOME, 36},       {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_DELETE, 46},       {SDL_SCANCODE_END, 35},        {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, 39},        {SDL_SCANCODE_LEFT, 37},       {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_UP, 38},           {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_MINUS, 109},  {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_ENTER, 13},     {SDL_SCANCODE_KP_PERIOD, 110}, {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_NONUSBACKSLASH, 226}, {SDL_SCANCODE_APPLICATION, 93}, {SDL_SCANCODE_LCTRL, 162},
    {SDL_SCANCODE_LSHIFT, 160},      {SDL_SCANCODE_LALT, 164},      {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RCTRL, 163},       {SDL_SCANCODE_RSHIFT, 161},    {SDL_SCANCODE_RALT, 165},
    {SDL_SCANCODE_RGUI, 92},
};

// Evaluated at compile time for TABLE, so an index outside the array stops the build. Entries that
// nothing sets stay 0, meaning no key.
constexpr std::array<unsigned char, SDL_NUM_SCANCODES> BuildTable() {
    std::array<unsigned char, SDL_NUM_SCANCODES> t{};
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = static_cast<unsigned char>(65 + i);  // A..Z
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = static_cast<unsigned char>(49 + i);   // 1..9
    // SDL numbers 0 after 9, while the key codes put 0 (48) before 1 (49), so the digit loop
    // cannot include it.
    t[SDL_SCANCODE_0] = 48;
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<unsigned char>(112 + i);   // F1..F12
    // The key codes run on from 123 to 124 here, but SDL's scancodes for F13 onwards do not follow
    // F12, hence a second loop.
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = static_cast<unsigned char>(124 + i);  // F13..F24
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_KP_1 + i] = static_cast<unsigned char>(97 + i);  // numpad 1..9
    for (const Pair& p : PAIRS) t[p.scancode] = static_cast<unsigned char>(p.vk);
    return t;
}

constexpr std::array<unsigned char, SDL_NUM_SCANCODES> TABLE = BuildTable();

}  // namespace

// Takes a plain int, so the range is tested before indexing. Out-of-range values and unassigned
// keys both return 0; scancode 4 (A) returns 65.
int VirtualKeyOfScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return TABLE[scancode];
}

}  // namespace plat::backend
