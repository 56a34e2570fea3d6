// The file selection: three START slots without a save file, a new slot
// named on the grid and written, the name's limits, loading a named slot,
// deleting one, the panels' colours of each mode, and the opening star that
// shuts out input.
#include <memory>

#include "screens/fileselect.h"
#include "screens/savefile.h"
#include "screens/menus_support.h"

namespace {

using kwtest::KEY_DOWN;
using kwtest::KEY_ESCAPE;
using kwtest::KEY_JUMP;
using kwtest::KEY_LEFT;
using kwtest::KEY_RIGHT;
using kwtest::KEY_UP;

class FileSelection : public kwtest::menus::ScreenTest {
protected:
    void Start() {
        screen = kw::MakeFileSelectionScreen();
        screen->Enter();
        Settle(*screen);
    }
    // A save file whose first slot is KIP with three worlds cleared.
    void WriteKip() {
        kw::SetDefaultRecords();
        kw::player_name = "KIP";
        kw::worlds_cleared = 3;
        kw::file_slot = 0;
        ASSERT_EQ(kw::WriteSaveFile(), 1);
        kw::player_name.clear();
        kw::worlds_cleared = 0;
    }
    std::unique_ptr<kw::SaveTables> Saved() {
        auto t = std::make_unique<kw::SaveTables>();
        EXPECT_EQ(kw::ReadSaveFile(t->names, t->highest_worlds, t->level_scores, t->level_names, t->best_scores,
                                   t->best_score_levels, t->best_totals),
                  1);
        return t;
    }
    // Leaves once the closing star is over: the frame it hands over to.
    int Leave() {
        Settle(*screen);
        Frame(*screen);
        EXPECT_EQ(kw::frame_done, 1);
        return kw::frame_number;
    }
    // Compares a box of the last picture with the panel drawn alone.
    bool PanelAt(int x, int y, int w, int h, int fill, int tint) {
        const auto want = kwtest::menus::Drawn([&] { kw::DrawPanel(x, y, w, h, fill, tint, 1); }, x + 4, y + 2, 60, 5);
        return Shown(x + 4, y + 2, 60, 5) == want;
    }
    std::unique_ptr<kw::GameScreen> screen;
};

TEST(FileSelectionLines, SlotLinesNameTheWorldReachedAndNeverIndexOutsideTheNames) {
    EXPECT_EQ(kw::SlotLine(0), "WORLD 1 - SNOWY WORLD");
    EXPECT_EQ(kw::SlotLine(13), "WORLD 14 - CORAL WORLD");
    EXPECT_EQ(kw::SlotLine(14), "WORLD 15 - DUVIDUR");
    EXPECT_EQ(kw::SlotLine(15), "    *ALL WORLDS CLEARED*");
    EXPECT_EQ(kw::SlotLine(16), "      *GAME COMPLETED*");
    EXPECT_EQ(kw::SlotLine(17), "17");
    EXPECT_EQ(kw::SlotLine(-4), "-4");
    std::string grid;
    for (int i = 0; i < 69; ++i) grid += kw::NameGridCharacter(i);
    EXPECT_EQ(grid, "ABCDEFGHIJKLMNOPQRSTUVWXYZ!\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~ ");
    EXPECT_EQ(kw::NameGridCharacter(69), 0);
}

TEST_F(FileSelection, WithoutASaveFileThreeStartSlotsInTheSelectionColours) {
    Start();
    Frame(*screen);
    EXPECT_TRUE(PanelAt(128, 108, 384, 264, 0x5555FF, 0x4040FF));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PanelAt(232, 148 + 56 * i, 240, 48, 0x7777FF, 0x5B5BFF)) << i;
    const auto start = kwtest::menus::Drawn(
        [] {
            kw::DrawPanel(232, 148, 240, 48, 0x7777FF, 0x5B5BFF, 1);
            kw::large_font->draw("START", 332, 164);
        },
        320, 160, 64, 24);
    EXPECT_TRUE(Shown(320, 160, 64, 24) == start);
}

TEST_F(FileSelection, ANewSlotIsNamedOnTheGridWrittenAndLeadsToTheHub) {
    WriteKip();
    Start();
    Tap(*screen, KEY_DOWN);
    Tap(*screen, KEY_JUMP);  // FILE 2, empty: the name entry
    Frame(*screen);
    EXPECT_TRUE(PanelAt(128, 108, 384, 264, 0x007F7F, 0x006F6F)) << "the name entry's colours";
    Tap(*screen, KEY_JUMP);   // A
    Tap(*screen, KEY_RIGHT);  // B
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_DOWN);   // N, a row lower
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_UP);  // back on B
    Tap(*screen, KEY_LEFT);
    Tap(*screen, KEY_LEFT);  // wraps to CANCEL
    Tap(*screen, KEY_LEFT);  // OK
    Tap(*screen, KEY_JUMP);
    EXPECT_EQ(kw::player_name, "ABN");
    EXPECT_EQ(kw::file_slot, 1);
    EXPECT_EQ(Leave(), kw::FRAME_HUB);
    auto t = Saved();
    EXPECT_EQ(t->names[0], "KIP") << "the other slots are kept";
    EXPECT_EQ(t->highest_worlds[0], 3);
    EXPECT_EQ(t->names[1], "ABN");
}

TEST_F(FileSelection, ANameHoldsSixteenCharactersAndABlankNameBecomesKipwren) {
    Start();
    Tap(*screen, KEY_JUMP);  // FILE 1
    for (int i = 0; i < 20; ++i) Tap(*screen, KEY_JUMP, 2);
    Tap(*screen, KEY_UP);     // down from 0 wraps: up lands on CANCEL
    Tap(*screen, KEY_LEFT);   // OK
    Tap(*screen, KEY_LEFT);   // delete
    Tap(*screen, KEY_JUMP);   // drops one
    Tap(*screen, KEY_RIGHT);  // OK
    Tap(*screen, KEY_JUMP);
    EXPECT_EQ(kw::player_name, std::string(15, 'A'));
    Leave();

    // Only blanks (in the second slot, the first holds the name now): the
    // default name.
    kw::frame_done = 0;
    Start();
    Tap(*screen, KEY_DOWN);
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_UP);  // CANCEL
    for (int i = 0; i < 3; ++i) Tap(*screen, KEY_LEFT);  // the blank, cell 68
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_RIGHT);
    Tap(*screen, KEY_RIGHT);  // OK
    Tap(*screen, KEY_JUMP);
    EXPECT_EQ(kw::player_name, "KIPWREN");
}

TEST_F(FileSelection, BlanksAroundLettersAreKeptAndCancelEmptiesTheName) {
    Start();
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_JUMP);  // A
    Tap(*screen, KEY_ESCAPE);  // cancel: back to the slots, name gone
    Frame(*screen);
    EXPECT_TRUE(PanelAt(128, 108, 384, 264, 0x5555FF, 0x4040FF));
    Tap(*screen, KEY_JUMP);  // FILE 1 again: the cursor is back on A
    Tap(*screen, KEY_UP);
    for (int i = 0; i < 3; ++i) Tap(*screen, KEY_LEFT);
    Tap(*screen, KEY_JUMP);  // blank
    Tap(*screen, KEY_DOWN);  // down from 68 comes round past the end to cell 9 (J)
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_UP);
    Tap(*screen, KEY_JUMP);  // blank again
    Tap(*screen, KEY_RIGHT);
    Tap(*screen, KEY_RIGHT);  // OK
    Tap(*screen, KEY_JUMP);
    EXPECT_EQ(kw::player_name, " J ");
}

TEST_F(FileSelection, ANamedSlotLoadsThroughFrameEight) {
    WriteKip();
    Start();
    Tap(*screen, KEY_JUMP);
    EXPECT_EQ(kw::player_name, "KIP");
    EXPECT_EQ(kw::file_slot, 0);
    EXPECT_EQ(Leave(), kw::FRAME_LOAD_SAVE);
}

TEST_F(FileSelection, DeletingEmptiesTheSlotAndTheCursorStaysOnDeleteFile) {
    WriteKip();
    Start();
    for (int i = 0; i < 3; ++i) Tap(*screen, KEY_DOWN);
    Tap(*screen, KEY_JUMP);  // DELETE FILE: the cursor on CANCEL
    Frame(*screen);
    EXPECT_TRUE(PanelAt(128, 108, 384, 264, 0x8F0000, 0x7F0000)) << "the delete colours";
    EXPECT_TRUE(PanelAt(232, 148, 240, 48, 0xFF0000, 0xFF4040));
    Tap(*screen, KEY_UP);
    Tap(*screen, KEY_JUMP);  // FILE 3, empty: nothing
    Frame(*screen);
    EXPECT_TRUE(PanelAt(232, 260, 240, 48, 0xFF0000, 0xFF4040)) << "no question over an empty slot";
    Tap(*screen, KEY_DOWN);  // CANCEL
    Tap(*screen, KEY_DOWN);  // FILE 1
    Tap(*screen, KEY_JUMP);
    Frame(*screen);
    EXPECT_TRUE(PanelAt(232, 148, 240, 48, 0x000000, 0x000000)) << "the question, in black";
    Tap(*screen, KEY_ESCAPE);  // NO
    Frame(*screen);
    EXPECT_TRUE(PanelAt(232, 148, 240, 48, 0xFF0000, 0xFF4040));
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_RIGHT);  // YES
    Tap(*screen, KEY_JUMP);
    auto t = Saved();
    EXPECT_EQ(t->names[0], "");
    EXPECT_EQ(t->highest_worlds[0], 0);
    Frame(*screen);
    EXPECT_TRUE(PanelAt(128, 108, 384, 264, 0x5555FF, 0x4040FF)) << "back in the selection";
    Tap(*screen, KEY_JUMP);
    Frame(*screen);
    EXPECT_TRUE(PanelAt(128, 108, 384, 264, 0x8F0000, 0x7F0000)) << "the cursor was still on DELETE FILE";
}

TEST_F(FileSelection, AFailedDeleteKeepsTheQuestionUp) {
    WriteKip();
    Start();
    for (int i = 0; i < 3; ++i) Tap(*screen, KEY_DOWN);
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_DOWN);
    Tap(*screen, KEY_JUMP);
    Tap(*screen, KEY_RIGHT);
    std::ofstream(DataPath("plain")) << "x";
    const std::string dir = plat::DataDir();
    plat::SetDataDir(DataPath("plain") + "/data");
    testing::internal::CaptureStdout();
    Tap(*screen, KEY_JUMP);
    testing::internal::GetCapturedStdout();
    Frame(*screen);
    EXPECT_TRUE(PanelAt(232, 148, 240, 48, 0x000000, 0x000000));
    plat::SetDataDir(dir);
    EXPECT_EQ(Saved()->names[0], "KIP");
}

TEST_F(FileSelection, EscapeDuringTheOpeningStarDoesNothing) {
    screen = kw::MakeFileSelectionScreen();
    screen->Enter();
    for (int i = 0; i < 10; ++i) Frame(*screen, {KEY_ESCAPE});
    Settle(*screen);
    Frames(*screen, 5);
    EXPECT_EQ(kw::frame_done, 0);
    EXPECT_FALSE(kw::TransitionRunning());
    Tap(*screen, KEY_ESCAPE);
    EXPECT_EQ(Leave(), kw::FRAME_FRESH_START) << "Escape afterwards goes back";
}

}  // namespace
