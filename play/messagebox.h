// Message boxes: a message block bumped from below opens a blue panel in the
// middle of the screen that grows open, shows up to seven lines of text,
// waits for the player to confirm, shrinks closed and disappears. The text is
// the hint of the world and level, or the world's secret text in its secret
// room. A block marked as a bomb shows a self-destruct notice instead, and two
// hints are traps too: when such a box has closed, the block explodes and sets
// the empty cells around it on fire. Level play holds at most one box.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kw {

class MessageBox {
public:
    static constexpr int X = 176;
    static constexpr int Y = 184;
    static constexpr int WIDTH = 304;
    static constexpr int HEIGHT = 128;
    static constexpr int LINES = 7;
    static constexpr int CLOSED_HEIGHT = 9;
    static constexpr int OPEN_HEIGHT = 64;
    static constexpr int LINE_CHARACTERS = 38;

    // Kinds of Create.
    static constexpr int HINT = 0;
    static constexpr int SECRET = 1;
    static constexpr int SELF_DESTRUCT = 2;

    std::string messages[LINES];
    int current_height = CLOSED_HEIGHT;  // half the panel's height
    int close = 0;                       // 1 once closing
    int rogue = 0;                       // 1: explodes once closed
    int msg_x = 0;                       // the message block's centre
    int msg_y = 0;

    virtual ~MessageBox() = default;

    // 2 when the first bumped message block in effect_list carries the bomb
    // mark, 1 for any other, 0 when none is bumping.
    static int BlockHit();
    // The hint of current_world and current_level; sets rogue to 1 for the two
    // trap hints and leaves it alone otherwise.
    static std::vector<std::string> CreateMessage(int& rogue);
    // The secret text of current_world.
    static std::vector<std::string> CreateSecretMessage();
    // A box at the first bumped message block: kind HINT, SECRET or
    // SELF_DESTRUCT.
    static std::unique_ptr<MessageBox> Create(int kind);

    // One frame of opening or closing, then Draw.
    virtual void Update();
    virtual void Draw();
    virtual bool IsFullyOpen() const;
    virtual bool IsClosed() const;
    // Starts closing, only once the box is fully open.
    virtual void CloseTable();
    // Destroys the block and sets the empty cells around it on fire.
    virtual void Explode();
};

}  // namespace kw
