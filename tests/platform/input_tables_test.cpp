// The keyboard and joystick tables that the back ends feed and the game polls.
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/input.h"

namespace {

namespace feed = plat::input_feed;

// The input tables are shared by the whole process. Selecting the Null back end resets them, so a
// test starts without leftovers and passes none on.
class InputTables : public ::testing::Test {
protected:
    void SetUp() override { plat::SelectBackend(plat::BackendKind::Null); }
    void TearDown() override { plat::SelectBackend(plat::BackendKind::Null); }
};

TEST_F(InputTables, HitCountsKeyDownsSinceTheLastQueryAndTheQueryClearsIt) {
    // Two presses with a release between them count as 2; releases add nothing to the count.
    feed::KeyPress(32);
    feed::KeyRelease(32);
    feed::KeyPress(32);
    EXPECT_TRUE(plat::KeyDown(32));
    EXPECT_EQ(plat::KeyHit(32), 2);
    EXPECT_EQ(plat::KeyHit(32), 0);
    EXPECT_TRUE(plat::KeyDown(32)) << "the query clears the count, not the held state";
    feed::KeyRelease(32);
    EXPECT_FALSE(plat::KeyDown(32));
    EXPECT_EQ(plat::KeyHit(32), 0);
}

TEST_F(InputTables, ATapBetweenTwoQueriesIsStillOneHit) {
    // The hit is recorded at the press and the release does not take it back, so a game that polls
    // slowly still notices the tap.
    feed::KeyPress(37);
    feed::KeyRelease(37);
    EXPECT_FALSE(plat::KeyDown(37));
    EXPECT_EQ(plat::KeyHit(37), 1);
}

TEST_F(InputTables, KeysAreIndependent) {
    feed::KeyPress(38);
    EXPECT_FALSE(plat::KeyDown(40));
    EXPECT_EQ(plat::KeyHit(40), 0);
    EXPECT_EQ(plat::KeyHit(38), 1);
}

TEST_F(InputTables, FlushClearsHeldKeysHitsAndTypedCharacters) {
    feed::KeyPress(13);
    feed::KeyPress(27);
    feed::Char('A');
    plat::FlushKeys();
    EXPECT_FALSE(plat::KeyDown(13));
    EXPECT_FALSE(plat::KeyDown(27));
    EXPECT_EQ(plat::KeyHit(13), 0);
    EXPECT_EQ(plat::GetChar(), 0);
    // A key held through the flush reads as down again only after a new press.
    feed::KeyPress(13);
    EXPECT_TRUE(plat::KeyDown(13));
    EXPECT_EQ(plat::KeyHit(13), 1);
}

TEST_F(InputTables, CodesOutsideTheTableAreNeverDown) {
    for (int vk : {-1, 256, 100000}) {
        // Valid codes run from 0 to 255. Others are dropped when fed and answer "not pressed" when
        // queried, and the checks below the loop cover the two ends of the range.
        feed::KeyPress(vk);
        EXPECT_FALSE(plat::KeyDown(vk)) << vk;
        EXPECT_EQ(plat::KeyHit(vk), 0) << vk;
    }
    feed::KeyPress(255);
    EXPECT_TRUE(plat::KeyDown(255));
    feed::KeyPress(0);
    EXPECT_TRUE(plat::KeyDown(0));
}

TEST_F(InputTables, TypedCharactersComeOutInOrderAndTheQueueIsBounded) {
    feed::Char('K');
    feed::Char('W');
    // The queue holds whole code points, so a value above 255 comes out unchanged.
    feed::Char(0x263A);
    EXPECT_EQ(plat::GetChar(), 'K');
    EXPECT_EQ(plat::GetChar(), 'W');
    EXPECT_EQ(plat::GetChar(), 0x263A);
    EXPECT_EQ(plat::GetChar(), 0);

    // Nobody reads the queue during play: it keeps the first characters and
    // drops the rest rather than growing.
    for (int i = 0; i < 1000; ++i) feed::Char(1 + i);
    int count = 0, last = 0;
    // Reading 1, 2, 3 and so on without a gap proves that the oldest characters were kept and the
    // newest dropped.
    for (int c; (c = plat::GetChar()) != 0; ++count) {
        EXPECT_EQ(c, last + 1);
        last = c;
    }
    // The exact capacity is left open; it just has to exceed 16 and stay below the 1000 characters
    // fed.
    EXPECT_GT(count, 16);
    EXPECT_LT(count, 1000);
}

TEST_F(InputTables, JoystickButtonsHitsAxesAndHatPerPort) {
    feed::SetJoystickCount(2);
    EXPECT_EQ(plat::JoyCount(), 2);
    // The feed calls take the port first, while the queries take the button or axis first and the
    // port second, with port 0 as the default. JoyDown(3) therefore asks about this press.
    feed::JoyButton(0, 3, true);
    feed::JoyButton(1, 5, true);
    feed::JoyButton(1, 5, false);
    feed::JoyAxisValue(0, 1, -0.5f);
    feed::JoyAxisValue(0, 5, 3.0f);
    feed::JoyHatValue(1, 0.25f);

    EXPECT_TRUE(plat::JoyDown(3));
    EXPECT_FALSE(plat::JoyDown(3, 1));
    EXPECT_FALSE(plat::JoyDown(5, 1));
    EXPECT_EQ(plat::JoyHits(5, 1), 1);
    EXPECT_EQ(plat::JoyHits(5, 1), 0);
    EXPECT_EQ(plat::JoyHits(3), 1);
    EXPECT_FLOAT_EQ(plat::JoyAxis(1), -0.5f);
    EXPECT_FLOAT_EQ(plat::JoyAxis(5), 1.0f) << "axes stay within -1..1";
    EXPECT_FLOAT_EQ(plat::JoyAxis(0), 0.0f);
    // A hat at rest reads -1, because 0 already means up. Nothing was fed to the hat of port 0.
    EXPECT_FLOAT_EQ(plat::JoyHat(0), -1.0f);
    EXPECT_FLOAT_EQ(plat::JoyHat(1), 0.25f);
}

TEST_F(InputTables, FlushJoyClearsTheRecordedStateButKeepsTheCount) {
    feed::SetJoystickCount(1);
    feed::JoyButton(0, 0, true);
    feed::JoyAxisValue(0, 0, 1.0f);
    feed::JoyHatValue(0, 0.5f);
    // A flush sets the hat back to -1, its rest value, and not to 0, which would read as pushed
    // up.
    plat::FlushJoy();
    EXPECT_EQ(plat::JoyCount(), 1);
    EXPECT_FALSE(plat::JoyDown(0));
    EXPECT_EQ(plat::JoyHits(0), 0);
    EXPECT_FLOAT_EQ(plat::JoyAxis(0), 0.0f);
    EXPECT_FLOAT_EQ(plat::JoyHat(0), -1.0f);
}

TEST_F(InputTables, JoystickQueriesOutsideTheTablesAnswerNothing) {
    // Button 16, port 9 and axis 6 lie outside the tables, while axis 5 was still accepted in the
    // test above. Feeding such values is ignored, and queries give the answers of an idle
    // joystick: false, 0 and, for the hat, -1.
    feed::JoyButton(0, 16, true);
    feed::JoyButton(9, 0, true);
    EXPECT_FALSE(plat::JoyDown(16));
    EXPECT_FALSE(plat::JoyDown(-17));
    EXPECT_FALSE(plat::JoyDown(0, 9));
    EXPECT_FALSE(plat::JoyDown(0, -1));
    EXPECT_EQ(plat::JoyHits(0, 9), 0);
    EXPECT_FLOAT_EQ(plat::JoyAxis(6), 0.0f);
    EXPECT_FLOAT_EQ(plat::JoyAxis(-1), 0.0f);
    EXPECT_FLOAT_EQ(plat::JoyHat(7), -1.0f);
}

TEST_F(InputTables, SuspensionAndCloseRequests) {
    EXPECT_FALSE(plat::AppSuspended());
    EXPECT_FALSE(plat::AppTerminate());
    // Suspension follows the last value fed. A close request is different: it stays set when read,
    // unlike a key hit count, and needs ClearClose.
    feed::SetSuspended(true);
    feed::RequestClose();
    EXPECT_TRUE(plat::AppSuspended());
    EXPECT_TRUE(plat::AppTerminate());
    EXPECT_TRUE(plat::AppTerminate()) << "a close request stays until it is cleared";
    feed::SetSuspended(false);
    feed::ClearClose();
    EXPECT_FALSE(plat::AppSuspended());
    EXPECT_FALSE(plat::AppTerminate());
}

TEST_F(InputTables, ChoosingABackEndStartsFromCleanTables) {
    feed::KeyPress(65);
    feed::Char('x');
    feed::SetJoystickCount(3);
    feed::JoyButton(0, 1, true);
    feed::RequestClose();
    feed::SetSuspended(true);
    // Null is already the selected back end here, so this shows that choosing the same kind again
    // still clears the tables. The fixture depends on that.
    plat::SelectBackend(plat::BackendKind::Null);
    EXPECT_FALSE(plat::KeyDown(65));
    EXPECT_EQ(plat::KeyHit(65), 0);
    EXPECT_EQ(plat::GetChar(), 0);
    EXPECT_EQ(plat::JoyCount(), 0);
    EXPECT_FALSE(plat::JoyDown(1));
    EXPECT_FALSE(plat::AppTerminate());
    EXPECT_FALSE(plat::AppSuspended());
}

// SDL scancodes are the USB keyboard usage numbers; the table goes by key
// position.
TEST(SdlKeyMap, ScancodesGiveTheGamesVirtualKeyCodes) {
    struct Case {
        int scancode;
        int vk;
        const char* key;
    };
    // Digits are the easy place to slip: scancodes run 1 to 9 and then 0, so 39 gives 48 while 30
    // gives 49, and the keypad has the same order. Return and keypad Enter share code 13, whereas
    // the left and right modifier keys have separate codes.
    const Case cases[] = {
        {4, 65, "A"},          {29, 90, "Z"},          {30, 49, "1"},           {39, 48, "0"},
        {40, 13, "Return"},    {88, 13, "keypad Enter"}, {41, 27, "Escape"},   {42, 8, "Backspace"},
        {43, 9, "Tab"},        {44, 32, "Space"},      {59, 113, "F2"},         {58, 112, "F1"},
        {69, 123, "F12"},      {79, 39, "Right"},      {80, 37, "Left"},        {81, 40, "Down"},
        {82, 38, "Up"},        {98, 96, "keypad 0"},   {89, 97, "keypad 1"},    {97, 105, "keypad 9"},
        {85, 106, "keypad *"}, {87, 107, "keypad +"},  {86, 109, "keypad -"},   {99, 110, "keypad ."},
        {84, 111, "keypad /"}, {225, 160, "left Shift"}, {229, 161, "right Shift"}, {224, 162, "left Ctrl"},
        {228, 163, "right Ctrl"}, {226, 164, "left Alt"}, {230, 165, "right Alt"}, {51, 186, ";"},
        {46, 187, "="},        {54, 188, ","},         {45, 189, "-"},          {55, 190, "."},
        {56, 191, "/"},        {53, 192, "`"},         {47, 219, "["},          {49, 220, "backslash"},
        {48, 221, "]"},        {52, 222, "'"},         {72, 19, "Pause"},       {73, 45, "Insert"},
        {76, 46, "Delete"},    {74, 36, "Home"},       {77, 35, "End"},         {75, 33, "Page Up"},
        {78, 34, "Page Down"},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::backend::VirtualKeyOfScancode(c.scancode), c.vk) << c.key;
    // 0 is the answer for a scancode without a key, including negative and far too large ones, so
    // callers can pass raw values.
    EXPECT_EQ(plat::backend::VirtualKeyOfScancode(0), 0);
    EXPECT_EQ(plat::backend::VirtualKeyOfScancode(-5), 0);
    EXPECT_EQ(plat::backend::VirtualKeyOfScancode(100000), 0);
}

TEST(SdlJoystickValues, HatPositionsAreFractionsOfATurnClockwiseFromUp) {
    // Opposite directions cancel out before the angle is chosen: UP with DOWN leaves nothing and
    // gives -1, LEFT with RIGHT and UP leaves UP and gives 0. Otherwise one step of 45 degrees is
    // 0.125, so DOWN with LEFT is five steps, 0.625.
    constexpr int UP = 1, RIGHT = 2, DOWN = 4, LEFT = 8;
    struct Case {
        int bits;
        float turn;
    };
    const Case cases[] = {
        {0, -1.0f},           {UP, 0.0f},           {UP | RIGHT, 0.125f}, {RIGHT, 0.25f},
        {DOWN | RIGHT, 0.375f}, {DOWN, 0.5f},        {DOWN | LEFT, 0.625f}, {LEFT, 0.75f},
        {UP | LEFT, 0.875f},  {UP | DOWN, -1.0f},   {LEFT | RIGHT | UP, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(plat::backend::HatFraction(c.bits), c.turn) << c.bits;
}

TEST(SdlJoystickValues, AxesRunFromMinusOneToOne) {
    EXPECT_FLOAT_EQ(plat::backend::AxisValue(0), 0.0f);
    // The negative side reaches one step further than the positive one. Dividing by 32767
    // throughout would give about -1.00003 at the low end, and dividing by 32768 would stop at
    // 0.99997 at the high end; the ends must be exact.
    EXPECT_FLOAT_EQ(plat::backend::AxisValue(32767), 1.0f);
    EXPECT_FLOAT_EQ(plat::backend::AxisValue(-32768), -1.0f);
    EXPECT_NEAR(plat::backend::AxisValue(3277), 0.1f, 1e-4f);
    EXPECT_NEAR(plat::backend::AxisValue(-16384), -0.5f, 1e-4f);
}

TEST(SdlTextInput, Utf8TextGivesCodePointsAndSkipsMalformedBytes) {
    std::vector<int> out;
    // The bytes cover sequences of one to four. C3 A9 gives 3 * 64 + 0x29 = 0xE9, and E2 98 BA
    // gives 0x2000 + 0x600 + 0x3A = 0x263A.
    plat::backend::DecodeUtf8("K\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80", out);
    EXPECT_EQ(out, (std::vector<int>{'K', 0xE9, 0x263A, 0x1F600}));
    out.clear();
    // A stray continuation byte, a cut-short sequence and an overlong form.
    plat::backend::DecodeUtf8("a\x80" "b\xE2\x98" "c\xC0\xAF" "d", out);
    EXPECT_EQ(out, (std::vector<int>{'a', 'b', 'c', 'd'}));
}

}  // namespace
