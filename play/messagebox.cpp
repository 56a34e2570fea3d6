/*
 * Builds a message box from the bumped block and the text tables, animates it and finally blows up
 * its block. The box moves through its states by current_height and close: Update opens it,
 * CloseTable turns it round once it is fully open, and further Update calls shrink it until
 * IsClosed holds. Create stores the block's position, so Explode needs no live block later. The
 * box only carries the rogue flag; calling Explode after closing is left to its owner.
 */
#include "play/messagebox.h"

#include <string>

#include "play/firebomb.h"
#include "core/progress.h"
#include "core/screen.h"
#include "play/blocks.h"
#include "core/effects.h"
#include "play/levelgrid.h"
#include "play/messagetexts.h"

namespace kw {

namespace {

// Returns a pointer into the table itself, or null when no entry has the key; the first match
// wins.
const MessageText* Find(const std::vector<MessageText>& table, int key) {
    for (const MessageText& t : table)
        if (t.key == key) return &t;
    return nullptr;
}

// Keys are 100 * world + level, so these are world 8, level 7 and world 8, level 9.
constexpr int TRAP_HINT_1 = 807;
constexpr int TRAP_HINT_2 = 809;

// The first bumped message block in effect_list, or none.
hitMsgBlock* FirstBumpedBlock() {
    // Each goes on through the whole list, so the test keeps the first block from being replaced
    // by later ones. The pointer does not own the block.
    hitMsgBlock* first = nullptr;
    effect_list.Each<hitMsgBlock>([&](hitMsgBlock& b, const plat::LinkPtr&) {
        if (!first) first = &b;
    });
    return first;
}

}  // namespace

int MessageBox::BlockHit() {
    const hitMsgBlock* block = FirstBumpedBlock();
    if (!block) return 0;
    return block->rogue ? 2 : 1;
}

std::vector<std::string> MessageBox::CreateMessage(int& rogue) {
    const int key = 100 * current_world + current_level;
    if (key == TRAP_HINT_1 || key == TRAP_HINT_2) rogue = 1;
    if (const MessageText* t = Find(HintTexts(), key)) return t->lines;
    return {"*MESSAGE UNAVAILABLE*", "W:" + std::to_string(current_world) + " L:" + std::to_string(current_level)};
}

std::vector<std::string> MessageBox::CreateSecretMessage() {
    if (const MessageText* t = Find(SecretTexts(), current_world)) return t->lines;
    return {"*MESSAGE UNAVAILABLE*", "W:" + std::to_string(current_world)};
}

std::unique_ptr<MessageBox> MessageBox::Create(int kind) {
    auto box = std::make_unique<MessageBox>();
    if (const hitMsgBlock* block = FirstBumpedBlock()) {
        // Half a 16-pixel cell is added to reach the centre. A block drawn up to 8 pixels above
        // its place thus still divides down to its own row in Explode.
        box->msg_x = int(block->x + 8);
        box->msg_y = int(block->y + 8);
    }
    std::vector<std::string> lines;
    if (kind == SECRET) {
        lines = CreateSecretMessage();
    } else if (kind == SELF_DESTRUCT) {
        // Three empty lines put the notice on the fourth of seven, the middle of the panel.
        lines = {"", "", "", "  THIS MESSAGE WILL SELF-DESTRUCT."};
        box->rogue = 1;
    } else {
        lines = CreateMessage(box->rogue);
    }
    for (int i = 0; i < LINES && i < int(lines.size()); ++i)
        box->messages[i] = lines[std::size_t(i)].substr(0, LINE_CHARACTERS);
    return box;
}

void MessageBox::Update() {
    if ((close && current_height > CLOSED_HEIGHT) || (!close && current_height < OPEN_HEIGHT)) {
        // The limit is tested at each single step, so the height never overshoots and the equality
        // tests in IsFullyOpen and IsClosed can succeed. From 9 to 64 are 55 steps: 18 frames of
        // three, then one frame of one.
        for (int step = 0; step < 3; ++step) {
            if (!close && current_height < OPEN_HEIGHT) ++current_height;
            if (close && current_height > CLOSED_HEIGHT) --current_height;
        }
    }
    Draw();
}

void MessageBox::Draw() {
    // The height grows both ways from the panel's middle. At the closed height of 9 the panel is
    // 18 pixels high and the text viewport 2, so the viewport's height stays positive.
    const int h = current_height;
    DrawPanel(X, Y + HEIGHT / 2 - h, WIDTH, 2 * h, 0x5555FF, 0x4040FF, 1);
    // The text shows only inside the panel, uncovered from the middle out.
    ApplyCenteredViewport(X + 8, Y + HEIGHT / 2 + 8 - h, WIDTH - 16, 2 * h - 16);
    if (large_font)
        for (int i = 0; i < LINES; ++i)
            if (!messages[i].empty()) large_font->draw(messages[i], X + 8, Y + 8 + 16 * i);
    // Back to the full screen, or later drawing would stay clipped to the panel.
    ApplyCenteredViewport(0, 0, GAME_WIDTH, GAME_HEIGHT);
}

bool MessageBox::IsFullyOpen() const { return !close && current_height == OPEN_HEIGHT; }

bool MessageBox::IsClosed() const { return close && current_height == CLOSED_HEIGHT; }

void MessageBox::CloseTable() {
    if (IsFullyOpen()) close = 1;
}

void MessageBox::Explode() {
    BossFireBomb bomb;
    bomb.x = float(msg_x);
    bomb.y = float(msg_y);
    bomb.severity = BossFireBomb::FIRE_ONLY;
    const int col = msg_x / 16, row = msg_y / 16;
    // The block's cell is emptied before the bomb goes off. The centre turns into a cell by
    // division, for example 168 / 16 = column 10, and a position off the grid writes nothing.
    if (col >= 0 && col < GRID_COLUMNS && row >= 0 && row < GRID_ROWS) level_grid[col][row][0] = "0";
    bomb.Explode();
}

}  // namespace kw
