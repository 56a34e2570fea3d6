/*
 * Feeds the hero's ordinary movement code from a list of timed button records and replaces his
 * reactions to tiles with effects. The first Movement loads the records through SetupAutoplay;
 * UpdateController then chooses the current one, and ReadInput translates its controlID into the
 * hero's input fields. ItemCollect and ActivateHitBlock write to level_grid, so what the hero
 * touches changes the cells he meets later. A replacement recording is kept in static storage
 * shared by all AutoPlayers.
 */
#include "screens/autoplayer.h"

#include "core/textint.h"
#include "platform/assets.h"
#include "platform/system.h"
#include "play/blocks.h"
#include "play/glitter.h"
#include "play/levelgrid.h"
#include "play/stars.h"

namespace kw {

namespace {

constexpr int CELL = 16;

// The bytes set by UseRecording, when set.
std::vector<std::uint8_t>& RecordingOverride() {
    static std::vector<std::uint8_t> bytes;
    return bytes;
}
bool& RecordingOverridden() {
    static bool set = false;
    return set;
}

}  // namespace

ControlObject ControlObject::Create(int id, int timer) {
    ControlObject c;
    c.id = std::uint8_t(id & 0xff);
    c.timer = timer;
    return c;
}

// Old records are dropped before the length is checked, so a failed parse leaves out empty. No
// bytes at all is a valid recording with no records.
bool ParseRecording(const std::vector<std::uint8_t>& bytes, std::deque<ControlObject>& out) {
    out.clear();
    if (bytes.size() % 2 != 0) return false;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(ControlObject::Create(bytes[i], bytes[i + 1]));
    return true;
}

long RecordingFrames(const std::deque<ControlObject>& records) {
    long frames = 0;
    // Counts a timer of 0 as one frame, as UpdateController plays it. Frames spent stunned and the
    // release frame after the last record are not included.
    for (const ControlObject& c : records) frames += c.timer < 1 ? 1 : c.timer;
    return frames;
}

// Takes effect the next time SetupAutoplay runs: a hero that has already loaded keeps his own
// parsed records, while one created earlier but not yet moved gets the new bytes.
void AutoPlayer::UseRecording(std::vector<std::uint8_t> bytes) {
    RecordingOverride() = std::move(bytes);
    RecordingOverridden() = true;
}

void AutoPlayer::UseEmbeddedRecording() {
    RecordingOverride().clear();
    RecordingOverridden() = false;
}

AutoPlayer::AutoPlayer(HeroImages images) : player(images) {
    read_controls = false;
    input_source = HeroInputSource::Recording;
}

std::shared_ptr<AutoPlayer> AutoPlayer::CreateAuto(int x, int y, HeroImages images) {
    auto p = std::make_shared<AutoPlayer>(images);
    p->x = x;
    p->y = y;
    p->gravity_delay = 6.0f;
    return p;
}

void AutoPlayer::SetupAutoplay() {
    std::vector<std::uint8_t> bytes;
    if (RecordingOverridden()) {
        bytes = RecordingOverride();
    } else {
        std::vector<unsigned char> raw;
        // A missing recording plays as an empty one: the demo ends at once.
        if (plat::ReadWholeFile("incbin::move.dat", raw)) bytes.assign(raw.begin(), raw.end());
    }
    if (!ParseRecording(bytes, controller)) plat::RuntimeError("Improper Playback File");
    loaded = true;
}

void AutoPlayer::UpdateController() {
    // Counting down before fetching gives a record its exact length. With timer 3 it is fetched in
    // frame 1, the timer reads 2 and 1 in frames 2 and 3, and the next record is fetched in frame
    // 4. Timers 0 and 1 both give way in the following frame.
    if (controlTimer > 0) controlTimer -= 1;
    if (controlTimer == 0 && automoveover == 0) {
        if (!controller.empty()) {
            controlID = controller.front().id;
            controlTimer = controller.front().timer;
            controller.pop_front();
        } else if (controlID != 0) {
            // After the last record no button is held for at least a frame.
            controlID = 0;
        } else {
            // Reached only with no records left and no button held, so a last record with buttons
            // gets its release frame first, and one with id 0 ends the demo directly.
            automoveover = 1;
        }
    }
}

void AutoPlayer::ReadInput() {
    const int right = (controlID & RECORD_RIGHT) ? 1 : 0;
    const int left = (controlID & RECORD_LEFT) ? 1 : 0;
    const int jump = (controlID & RECORD_JUMP) ? 1 : 0;
    input = HeroInput{};
    // Follows the held bit, so it is set in each frame of a jump record and not just in the first.
    input.jump_hit = jump;
    input.jump_held = jump;
    input.left = left;
    input.right = right;
    input.left_held = left;
    input.right_held = right;
}

int AutoPlayer::Movement() {
    if (!loaded) SetupAutoplay();
    // Skipping the update while stunned leaves controlTimer and the queue as they are, so the
    // recording resumes where it stopped.
    if (stunCounter <= 0) UpdateController();
    return player::Movement();
}

std::string AutoPlayer::ActivateHitBlock(const Struct_HitBlock& block) {
    // The column comes from the middle of the 16-pixel hero and the row from one pixel above him:
    // x = 100, y = 64 gives 108 / 16 = 6 and 63 / 16 = 3. Division truncates toward zero, so y = 0
    // still gives row 0.
    const int col = (x + 8) / CELL, row = (y - 1) / CELL;
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= GRID_ROWS) return std::string();
    const int px = col * CELL, py = row * CELL;
    const int direction = TextToInt(level_grid[col][row][1]);
    if (block.blocktype == "N") prizeCoin::Create(px, py, direction);
    else if (block.blocktype == "O") prizeFire::Create(px, py, direction);
    gravity_counter = 0;
    g_delay = 0;
    level_grid[col][row][0] = "Pr";
    emptyBlock::Create(px, py, 0);
    itemstar::Create(px, py);
    return std::string();
}

int AutoPlayer::ItemCollect(int col, int row) {
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= GRID_ROWS) return 0;
    std::string& cell = level_grid[col][row][0];
    const int px = col * CELL, py = row * CELL;
    // The size test keeps longer codes that merely begin with B to H from counting as treasures.
    // cell is a reference, so assigning to it empties the grid cell itself.
    if (cell == "A" || (cell.size() == 1 && cell[0] >= 'B' && cell[0] <= 'H')) {
        cell = "0";
        itemstarflash::Create(px, py);
    } else if (cell == "Q") {
        heatDamage::Create(px, py);
        cell = "0";
    } else if (cell == "R") {
        heatDamage::Create(px, py);
        cell = "0";
        // Called after the cell is emptied, so the grid no longer holds this tile when its
        // surroundings are redone.
        RetileAround(col, row, "R");
    } else if (cell == "S") {
        // Placed one cell up and to the left: column 5, row 4 is (80, 64), and the effect starts
        // at (64, 48).
        acidDamage::Create(px - 16, py - 16);
        cell = "0";
        RetileAround(col, row, "S");
    } else if (cell == "I") {
        // The power item goes with its sparkles; the demo goes on.
        cell = "0";
        spinstars::Destroy();
        Shiny::Destroy();
        itemstarflash::Create(px, py);
    } else if (cell == "U") {
        cell = "0";
        itemstarflash::Create(px, py);
        // A second "U" touched while stunned is used up but does not lengthen the stun.
        if (stunCounter == 0) stunCounter = STUN_COUNTER_VALUE;
    }
    return 0;
}

}  // namespace kw
