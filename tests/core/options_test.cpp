/*
 * Exercises the options file from both sides: loading and saving it directly, and the startup step
 * that decides whether to keep it, replace it or ask the player. Each test of the file works in
 * its own temporary data folder and resets the global settings before and after. Checks often
 * plant a marker value in a global first, so that a setting which was loaded can be told from one
 * that was left alone. The last two tests cover the key names and the check for a readable file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "core/options.h"
#include "core/screen.h"
#include "platform/assets.h"
#include "platform/display_backend.h"
#include "platform/internal.h"
#include "platform/stream.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison in the test.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// An options file with the given pieces in place of the defaults.
std::string OptionsXml(const std::string& resolution = "0", const std::string& up = "38",
                       const std::string& pad_jump = "0", const std::string& upjump = "1") {
    // The pieces are inserted as they are, so a case can pass blanks, words or nothing at all
    // where a number belongs.
    return "<?xml version=\"1.0\"?>\n<options><resolution>" + resolution +
           "</resolution><control>0</control><keyboard><up>" + up +
           "</up><down>40</down><left>37</left><right>39</right><jump>32</jump><start>13</start></keyboard>"
           "<joystick><jump>" +
           pad_jump + "</jump><start>1</start></joystick><upjumpoption>" + upjump +
           "</upjumpoption><controljumpoption>1</controljumpoption></options>\n";
}

// Gives each test an empty data folder and default settings; a test that wants an options file
// writes it itself.
class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override {
        kw::ResetGameState();
        plat::SetDataDir(dir_.path());
    }
    void TearDown() override {
        kw::ResetGameState();
        // A test may install handlers that refer to its own local variables, which are gone by
        // now, so they must not stay behind for the next test.
        plat::internal::SetMessageBoxHandlers({});
    }
    std::string Path() const { return dir_.path() + "/options.xml"; }
    kwtest::TempDir dir_;
};

// One file text and what loading it must give. When accepted is 0 the four numbers after it are
// not looked at, and the rejected cases fill them with zeros.
struct LoadCase {
    const char* name;
    std::string xml;
    int accepted;
    int fullscreen, key_up, pad_jump, upjump;
};

// Combines the fixture with the parameter, so every case runs as a test of its own with a fresh
// folder.
class OptionsLoad : public OptionsFile, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(OptionsLoad, ReadsOrRejectsTheWholeFile) {
    const LoadCase& c = GetParam();
    // Values that differ from every case's result show that a rejected file
    // changes nothing.
    kw::fullscreen_option = 7;
    kw::key_up = 77;
    kw::pad_jump = 9;
    kw::upjumpoption = 5;
    WriteText(Path(), c.xml);
    // An assertion that stops the test, since the checks below choose their branch by the expected
    // result and would mislead if the loader disagreed.
    ASSERT_EQ(kw::LoadOptions(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(kw::fullscreen_option, c.fullscreen);
        EXPECT_EQ(kw::key_up, c.key_up);
        EXPECT_EQ(kw::pad_jump, c.pad_jump);
        EXPECT_EQ(kw::upjumpoption, c.upjump);
        // Every accepted case has 13 here. It follows the varied keys in the file, so it also
        // shows that reading went on past them.
        EXPECT_EQ(kw::key_start, 13);
    } else {
        EXPECT_EQ(kw::fullscreen_option, 7);
        EXPECT_EQ(kw::key_up, 77);
        EXPECT_EQ(kw::pad_jump, 9);
        EXPECT_EQ(kw::upjumpoption, 5);
    }
}

// The content of a default file without its root element, so cases can wrap it in another root,
// add an element or cut it up.
const std::string kDefaultBody =
    "<resolution>0</resolution><control>0</control><keyboard><up>38</up><down>40</down><left>37</left>"
    "<right>39</right><jump>32</jump><start>13</start></keyboard><joystick><jump>0</jump><start>1</start>"
    "</joystick><upjumpoption>1</upjumpoption><controljumpoption>1</controljumpoption>";

// A bad value and a bad structure are treated differently. A key that is not a number, or has no
// name, becomes 0 and the file still loads, and so does a pad button outside 0 to 16. Hexadecimal
// is read too: $41 is 4 * 16 + 1 = 65. Keys may have blanks around them, but a flag is on only as
// exactly 1, so " 1" is off. Missing, extra, empty or reordered elements, a wrong root or an
// entity used as a value refuse the whole file.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsLoad,
    ::testing::Values(
        LoadCase{"Defaults", OptionsXml(), 1, 0, 38, 0, 1},
        LoadCase{"FullScreen", OptionsXml("1"), 1, 1, 38, 0, 1},
        LoadCase{"BlanksAroundAKey", OptionsXml("0", " 38 "), 1, 0, 38, 0, 1},
        LoadCase{"FlagWithABlankIsOff", OptionsXml(" 1"), 1, 0, 38, 0, 1},
        LoadCase{"FlagOtherThanOneIsOff", OptionsXml("0", "38", "0", "2"), 1, 0, 38, 0, 0},
        LoadCase{"KeyWithoutAName108", OptionsXml("0", "108"), 1, 0, 0, 0, 1},
        LoadCase{"KeyOutsideTheTable300", OptionsXml("0", "300"), 1, 0, 0, 0, 1},
        LoadCase{"KeyAsText", OptionsXml("0", "UP"), 1, 0, 0, 0, 1},
        LoadCase{"KeyInHex", OptionsXml("0", "$41"), 1, 0, 65, 0, 1},
        LoadCase{"PadButton16", OptionsXml("0", "38", "16"), 1, 0, 38, 16, 1},
        LoadCase{"PadButton17", OptionsXml("0", "38", "17"), 1, 0, 38, 0, 1},
        LoadCase{"NegativePadButton", OptionsXml("0", "38", "-1"), 1, 0, 38, 0, 1},
        LoadCase{"TextAndCommentsBetweenElements",
                 "<?xml version=\"1.0\"?><options>\n  <!-- window -->\n  <resolution>1</resolution> text "
                 "<control>0</control><!-- c --><keyboard> <up>38</up> <down>40</down><left>37</left>"
                 "<right>39</right><jump>32</jump><start>13</start></keyboard><joystick><jump>3</jump>"
                 "<start>1</start></joystick><upjumpoption>1</upjumpoption>"
                 "<controljumpoption>1</controljumpoption>\n</options>",
                 1, 1, 38, 3, 1},
        LoadCase{"SeventhElement", "<options>" + kDefaultBody + "<extra>1</extra></options>", 0, 0, 0, 0, 0},
        LoadCase{"WrongOrder",
                 "<options><control>0</control><resolution>0</resolution>" +
                     kDefaultBody.substr(std::string("<resolution>0</resolution><control>0</control>").size()) +
                     "</options>",
                 0, 0, 0, 0, 0},
        LoadCase{"EmptyUpJumpOption", OptionsXml("0", "38", "0", ""), 0, 0, 0, 0, 0},
        LoadCase{"EmptyKey", OptionsXml("0", ""), 0, 0, 0, 0, 0},
        LoadCase{"WrongRoot", "<settings>" + kDefaultBody + "</settings>", 0, 0, 0, 0, 0},
        LoadCase{"SeventhKey",
                 "<options><resolution>0</resolution><control>0</control><keyboard><up>38</up><down>40</down>"
                 "<left>37</left><right>39</right><jump>32</jump><start>13</start><fire>1</fire></keyboard>"
                 "<joystick><jump>0</jump><start>1</start></joystick><upjumpoption>1</upjumpoption>"
                 "<controljumpoption>1</controljumpoption></options>",
                 0, 0, 0, 0, 0},
        LoadCase{"Malformed", "<options><resolution>0</resolution", 0, 0, 0, 0, 0},
        LoadCase{"NotXml", "hello", 0, 0, 0, 0, 0},
        LoadCase{"EntityIsNotExpanded",
                 "<?xml version=\"1.0\"?><!DOCTYPE options [<!ENTITY one \"1\">]><options>"
                 "<resolution>&one;</resolution><control>0</control><keyboard><up>38</up><down>40</down>"
                 "<left>37</left><right>39</right><jump>32</jump><start>13</start></keyboard><joystick>"
                 "<jump>0</jump><start>1</start></joystick><upjumpoption>1</upjumpoption>"
                 "<controljumpoption>1</controljumpoption></options>",
                 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsFile, AFileFarLargerThanAnyTheGameWritesIsRefused) {
    // A good file padded with a comment to exactly one mebibyte still loads;
    // one byte more and it is refused unread.
    const std::string head = "<?xml version=\"1.0\"?>\n<options>" + kDefaultBody + "</options>\n<!--";
    const std::string tail = "-->\n";
    const std::size_t limit = std::size_t(1) << 20;
    // The filler makes up the difference between the limit and the two ends, so the file is
    // exactly 1048576 bytes long.
    WriteText(Path(), head + std::string(limit - head.size() - tail.size(), 'x') + tail);
    kw::key_up = 1;
    EXPECT_EQ(kw::LoadOptions(), 1);
    EXPECT_EQ(kw::key_up, 38);
    WriteText(Path(), head + std::string(limit - head.size() - tail.size() + 1, 'x') + tail);
    // The marker is planted again because the load before it set the key to 38; finding 1
    // afterwards shows that the refused file changed nothing.
    kw::key_up = 1;
    EXPECT_EQ(kw::LoadOptions(), 0);
    EXPECT_EQ(kw::key_up, 1);
}

// The values set here differ from the defaults, so a setting that was not saved or not loaded
// would come back with its default and be noticed.
TEST_F(OptionsFile, SavedSettingsLoadBackAndFollowTheFileFormat) {
    kw::fullscreen_option = 1;
    kw::controller_option = 1;
    kw::key_up = 87;
    kw::key_jump = 162;
    kw::pad_jump = 16;
    kw::pad_start = 3;
    kw::controljumpoption = 0;
    ASSERT_EQ(kw::SaveOptions(), 1);
    const std::string text = ReadText(Path());
    // A search backwards from position 0 can match only at the start, so this checks that the text
    // begins with the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>", 0), 0u) << text;
    // The elements must follow each other without any space or line break between them, and in the
    // order that the loader insists on.
    EXPECT_NE(text.find("<options><resolution>1</resolution><control>1</control><keyboard><up>87</up>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<joystick><jump>16</jump><start>3</start></joystick><upjumpoption>1</upjumpoption>"
                        "<controljumpoption>0</controljumpoption></options>"),
              std::string::npos)
        << text;
    // Wipes the settings in memory, so the values checked below can only come from the file.
    kw::ResetGameState();
    ASSERT_EQ(kw::LoadOptions(), 1);
    EXPECT_EQ(kw::fullscreen_option, 1);
    EXPECT_EQ(kw::controller_option, 1);
    EXPECT_EQ(kw::key_up, 87);
    EXPECT_EQ(kw::key_jump, 162);
    EXPECT_EQ(kw::pad_jump, 16);
    EXPECT_EQ(kw::pad_start, 3);
    EXPECT_EQ(kw::controljumpoption, 0);
}

TEST_F(OptionsFile, MissingFileIsAFirstRunAndTheDefaultsAreWritten) {
    plat::RegisterBuiltInAssets();
    // Emptied first, so that a font found afterwards must have been loaded by the call.
    kw::title_font.reset();
    kw::InitOptionsUnit();
    // The unit also loads the heading font and names the window.
    EXPECT_NE(kw::title_font, nullptr);
    EXPECT_EQ(plat::backend::AppTitle(), "Kip Wren (V 1.0)");
    kw::title_font.reset();
    EXPECT_EQ(kw::first_run, 1);
    ASSERT_TRUE(plat::FileExists(Path()));
    // Spoils the value in memory, so 38 has to come from the file that was just written.
    kw::key_up = 1;
    ASSERT_EQ(kw::LoadOptions(), 1);
    EXPECT_EQ(kw::key_up, 38);
    EXPECT_EQ(kw::pad_start, 1);
}

// The file is well formed but lacks most elements. Because it exists this is no first run, and its
// resolution of 1 must not survive: the setting ends as 0 and the file is written anew in full.
TEST_F(OptionsFile, RejectedFileIsReplacedByTheDefaultsWithoutAFirstRun) {
    WriteText(Path(), "<options><resolution>1</resolution></options>");
    kw::InitOptionsUnit();
    EXPECT_EQ(kw::first_run, 0);
    EXPECT_EQ(kw::fullscreen_option, 0);
    EXPECT_NE(ReadText(Path()).find("<controljumpoption>1</controljumpoption>"), std::string::npos);
}

// The blanks around 65 would vanish if startup wrote the settings back, so comparing the whole
// text proves that an accepted file is not rewritten.
TEST_F(OptionsFile, AcceptedFileIsKeptAsItIs) {
    const std::string xml = OptionsXml("1", " 65 ");
    WriteText(Path(), xml);
    kw::InitOptionsUnit();
    EXPECT_EQ(kw::first_run, 0);
    EXPECT_EQ(kw::fullscreen_option, 1);
    EXPECT_EQ(kw::key_up, 65);
    EXPECT_EQ(ReadText(Path()), xml);
}

TEST_F(OptionsFile, GamepadWithoutAJoystickFallsBackToTheKeyboardInTheFile) {
    // Only the controller choice is changed from the defaults; the 10 is the length of the piece
    // being replaced, tag and digit.
    WriteText(Path(), "<options>" + std::string(kDefaultBody).replace(kDefaultBody.find("<control>0"), 10,
                                                                        "<control>1") +
                          "</options>");
    kw::InitOptionsUnit();
    EXPECT_EQ(kw::controller_option, 0);
    // The fallback must reach the file as well as the setting, or the next start would find the
    // gamepad chosen again.
    EXPECT_NE(ReadText(Path()).find("<control>0</control>"), std::string::npos);
}

TEST_F(OptionsFile, UnwritableFolderAsksAndCancelEndsTheProgram) {
    // A data folder below a plain file can never be created.
    WriteText(dir_.path() + "/blocker", "x");
    plat::SetDataDir(dir_.path() + "/blocker/sub");
    std::string asked;
    bool answer = true;
    // The handler captures by reference, so it records the question and gives whatever answer
    // holds at the time of asking.
    plat::internal::SetMessageBoxHandlers({nullptr, [&](const std::string& text) {
                                               asked = text;
                                               return answer;
                                           }});
    // Run inside RunProgram because the cancel answer ends the program, which has to stop there
    // and not take the test process with it.
    int status = plat::RunProgram([] { kw::InitOptionsUnit(); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kw::first_run, 1);
    EXPECT_EQ(asked, kw::CANNOT_SAVE_OPTIONS_QUESTION);
    EXPECT_EQ(asked,
              "The option file \"Options.xml\" cannot be saved. It could be possibly due to limited hard drive "
              "space.\rHowever, you can still continue on with the default settings, but you cannot save any "
              "changes to the options or possibly save any progresses.\rContinue anyways?");
    EXPECT_EQ(kw::key_up, 38);  // OK goes on with the defaults

    // Changing the variable is enough to make the installed handler refuse; the question is
    // cleared so that the second run must ask again.
    answer = false;
    asked.clear();
    // The status is 0 whether the player goes on or cancels, so this flag is what tells the two
    // apart: it stays false when the startup call does not return.
    bool went_on = false;
    status = plat::RunProgram([&] {
        kw::InitOptionsUnit();
        went_on = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(asked.empty());
    EXPECT_FALSE(went_on);
}

// The table takes samples from the edges of the named ranges and some codes without a name, such
// as 27, 91 and 108, along with values below and above the key codes.
TEST(KeyName, NamesTheBindableCodesOnly) {
    struct {
        int code;
        const char* name;
    } cases[] = {{8, "BACKSPACE"},  {13, "RETURN"},     {32, "SPACEBAR"},   {37, "LEFT ARROW"}, {40, "DOWN ARROW"},
                 {48, "0"},         {57, "9"},          {65, "A"},          {90, "Z"},          {96, "NUMPAD 0"},
                 {105, "NUMPAD 9"}, {106, "NUMPAD *"},  {111, "NUMPAD /"},  {160, "LEFT SHIFT"}, {165, "RIGHT ALT"},
                 {186, ";"},        {192, "`"},         {220, "\\"},        {222, "'"},         {108, ""},
                 {0, ""},           {27, ""},           {91, ""},           {300, ""},          {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(kw::KeyName(c.code), c.name) << c.code;
    int named = 0;
    // Counting the names over a wide range, from -10 to 399, catches a name added or lost between
    // the samples, and shows that codes far outside give an empty name.
    for (int code = -10; code < 400; ++code) named += kw::KeyName(code).empty() ? 0 : 1;
    EXPECT_EQ(named, 83);
}

TEST(FileReadableTest, OnlyFilesThatOpen) {
    kwtest::TempDir dir;
    EXPECT_EQ(kw::FileReadable(dir.path() + "/none"), 0);
    // A folder exists but does not count as a readable file.
    EXPECT_EQ(kw::FileReadable(dir.path()), 0);
    WriteText(dir.path() + "/f", "x");
    EXPECT_EQ(kw::FileReadable(dir.path() + "/f"), 1);
}

}  // namespace
