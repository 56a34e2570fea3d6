// The front door as a player meets it, played by the real program headless
// (kipwren-run --null --input): a first start on a fresh data folder goes
// controls page, logo, intro, title, a new file with a name and on to the
// hub, and the next start finds the file and loads it; a file is
// deleted; a key is redefined and found in "options.xml"; the help pages are
// paged through in a ring; and bad save files and an unwritable folder give
// empty slots, the load error or SAVE ERROR, never a crash or a lost file.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/frames.h"
#include "play/playlevel_support.h"
#include "screens/savefile.h"

namespace {

using kwtest::Input;
using kwtest::RunResult;

// A script built press by press: quiet frames, then one frame with the
// buttons held.
class Script {
public:
    Script& Wait(int frames) {
        if (frames > 0) lines_.push_back({frames, "-"});
        frames_ += frames;
        return *this;
    }
    // A press of one frame and quiet frames after it (enough for the cursor's
    // repeat and the controller to see the release).
    Script& Press(const std::string& buttons, int after = 16) {
        lines_.push_back({1, buttons});
        ++frames_;
        return Wait(after);
    }
    Script& Times(int n, const std::string& buttons) {
        for (int i = 0; i < n; ++i) Press(buttons);
        return *this;
    }
    int frames() const { return frames_; }
    void Write(const std::string& path) const { kwtest::WriteScript(path, lines_); }

private:
    std::vector<Input> lines_;
    int frames_ = 0;
};

// Waits long enough for each stretch of the way (with room to spare).
constexpr int CLOSE = 130;       // a closing star with its music fade
constexpr int FILES_OPEN = 100;  // the file selection's opening iris

// Presses that skip the story intro, from a moment shortly before the logo
// ends: those in the logo are ignored, the first in the intro skips it, the
// others fall in its closing star; then the title's iris opens.
void SkipTheIntro(Script& s) {
    s.Times(5, "J");
    s.Wait(140);
}
// A start with "options.xml" there: the logo (about 220 frames), the intro
// skipped, the title open.
void ToTitle(Script& s) {
    s.Wait(200);
    SkipTheIntro(s);
}
// A first start: the controls page left at once, its star, the logo, the
// intro skipped, the title open.
void FirstStartToTitle(Script& s) {
    s.Wait(10).Press("J", 300);
    SkipTheIntro(s);
}

class FrontDoor : public ::testing::Test {
protected:
    RunResult Play(const Script& s, const std::string& extra = "") {
        s.Write(data_.path() + "/script.txt");
        return kwtest::RunGame(data_, "--input " + kwtest::RunQuote(data_.path() + "/script.txt") + " --frames " +
                                          std::to_string(s.frames() + 10) + " --state " + extra);
    }
    std::unique_ptr<kw::SaveTables> Saved(int expect = 1) {
        const std::string bytes = kwtest::ReadText(Path("saved.dat"));
        auto t = std::make_unique<kw::SaveTables>();
        EXPECT_EQ(kw::ReadSaveData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), *t), expect);
        return t;
    }
    std::string Path(const std::string& name) const { return data_.path() + "/" + name; }
    // Settings as the game writes them, with the up key given.
    void WriteOptions(int up = 38) {
        std::ofstream(Path("options.xml"))
            << "<?xml version=\"1.0\"?>\n<options><resolution>0</resolution><control>0</control><keyboard><up>"
            << up
            << "</up><down>40</down><left>37</left><right>39</right><jump>32</jump><start>13</start></keyboard>"
               "<joystick><jump>0</jump><start>1</start></joystick><upjumpoption>1</upjumpoption>"
               "<controljumpoption>1</controljumpoption></options>\n";
    }
    // A save file with slot 1 named KIP, two worlds cleared.
    void WriteKip() {
        auto t = std::make_unique<kw::SaveTables>();
        t->names[0] = "KIP";
        t->highest_worlds[0] = 2;
        for (int i = 0; i < 17; ++i) t->best_scores[0][i] = kw::default_best_scores[i];
        for (int i = 0; i < 15; ++i) t->best_totals[0][i] = kw::default_best_totals[i];
        std::ofstream(Path("saved.dat"), std::ios::binary) << kw::SaveDocumentText(*t);
    }
    // From a start with "options.xml" there: the logo, the intro, the title
    // open, the main menu, START GAME and the file selection open.
    static Script ToFiles() {
        Script s;
        ToTitle(s);
        s.Press("J").Press("J").Wait(CLOSE + FILES_OPEN);
        return s;
    }
    kwtest::TempDir data_;
};

TEST_F(FrontDoor, AFirstStartGoesFromTheControlsPageToANamedFileAndTheHub) {
    Script s;
    FirstStartToTitle(s);
    s.Press("J").Press("J").Wait(CLOSE + FILES_OPEN);  // title, START GAME
    s.Press("J");                                                // FILE 1: empty, the name entry
    s.Times(10, "R").Press("J");                                 // K
    s.Times(2, "L").Press("J");                                  // I
    s.Times(7, "R").Press("J");                                  // P
    s.Times(4, "D").Times(7, "R").Press("J", CLOSE + 20);        // OK
    const RunResult first = Play(s);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.Field("first_frame"), 15) << "the controls page comes first on a first run";
    // On to the hub (and from there to whatever stands in frame 9).
    EXPECT_NE(first.Field("frame_number"), kw::FRAME_FILE_SELECT);
    EXPECT_NE(first.LastLine().find("\"player_name\":\"KIP\""), std::string::npos) << first.LastLine();
    EXPECT_TRUE(std::filesystem::exists(Path("options.xml")));
    auto t = Saved();
    EXPECT_EQ(t->names[0], "KIP");
    EXPECT_EQ(t->names[1], "");

    // The next start finds the file: the logo comes first, and FILE 1 loads.
    Script again = ToFiles();
    again.Press("J", CLOSE + 20);
    const RunResult second = Play(again);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.Field("first_frame"), 3);
    EXPECT_NE(second.Field("frame_number"), kw::FRAME_FILE_SELECT) << "loaded through frame 8, on to the hub";
    EXPECT_NE(second.LastLine().find("\"player_name\":\"KIP\""), std::string::npos) << second.LastLine();
}

TEST_F(FrontDoor, AFileIsDeletedAfterTheLastWarning) {
    WriteOptions();
    WriteKip();
    Script s = ToFiles();
    s.Times(3, "D").Press("J");   // DELETE FILE: the cursor on CANCEL
    s.Press("D").Press("J");      // FILE 1: the question
    s.Press("R", 4);              // YES
    const int question = s.frames();
    s.Wait(10).Press("J", 20);
    s.Press("E", CLOSE + 20);     // back to the title
    const RunResult r = Play(s, "--shot " + std::to_string(question) + ":" + Path("question.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Field("frame_number"), 0) << "back on the title";
    auto t = Saved();
    EXPECT_EQ(t->names[0], "") << "FILE 1 shows START again";
    EXPECT_EQ(t->highest_worlds[0], 0);
    // The question stands over the slot in black.
    plat::Pixmap pm;
    ASSERT_TRUE(kwtest::LoadPicture(Path("question.png"), pm));
    int red, green, blue;
    kwtest::RgbAt(pm, 300, 160, red, green, blue);
    EXPECT_LT(red + green + blue, 60) << "the black panel of the question";
}

TEST_F(FrontDoor, ARedefinedKeyIsFoundInTheOptionsFile) {
    // UP is W here, so that the arrow key (the script's U) is free.
    WriteOptions(87);
    Script s;
    ToTitle(s);
    s.Press("J");
    s.Press("D").Press("J");             // OPTIONS
    s.Times(2, "D").Press("J");          // CONTROL PREFERENCES...
    s.Press("J");                        // REDEFINE KEYS...
    s.Press("J").Press("U");             // UP, then the up arrow
    s.Press("E").Press("E");             // back to OPTIONS, on CONTROL PREFERENCES...
    s.Press("D").Press("J");             // ACCEPT AND SAVE
    const RunResult r = Play(s);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string options = kwtest::ReadText(Path("options.xml"));
    EXPECT_NE(options.find("<up>38</up>"), std::string::npos) << options;
    EXPECT_EQ(r.Field("frame_number"), 0);
}

TEST_F(FrontDoor, TheHelpPagesTurnInARing) {
    WriteOptions();
    Script s;
    ToTitle(s);
    s.Press("J");
    s.Times(2, "D").Press("J", 4);  // HELP
    std::vector<int> pages{s.frames()};
    for (int i = 0; i < 4; ++i) {
        s.Press("R", 4);
        pages.push_back(s.frames());
    }
    s.Press("J", 10);
    std::string shots;
    for (std::size_t i = 0; i < pages.size(); ++i)
        shots += " --shot " + std::to_string(pages[i]) + ":" + Path("page" + std::to_string(i) + ".png");
    const RunResult r = Play(s, shots);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Field("frame_number"), 0);
    std::vector<plat::Pixmap> pics(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) ASSERT_TRUE(kwtest::LoadPicture(Path("page" + std::to_string(i) + ".png"), pics[i]));
    auto panel = [](const plat::Pixmap& pm) { return pm.Crop(97, 270, 446, 180).pixels; };
    for (int i = 0; i < 3; ++i) EXPECT_NE(panel(pics[std::size_t(i)]), panel(pics[std::size_t(i) + 1])) << "page " << i;
    EXPECT_EQ(panel(pics[0]), panel(pics[4])) << "four turns come back to CONTROLS";
}

TEST_F(FrontDoor, BadSaveFilesShowEmptySlotsAndADamagedFileIsKept) {
    WriteOptions();
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE saved [<!ENTITY a \"lol\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<saved><file id=\"1\" name=\"&d;\"><highestworld>1</highestworld></file></saved>";
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"empty", ""},
        {"not XML", "PK\x03\x04 this is a zip, not a save"},
        {"truncated gzip", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xab\xae", 12)},
        {"billion laughs", laughs},
    };
    for (const auto& [what, bytes] : bad) {
        std::ofstream(Path("saved.dat"), std::ios::binary) << bytes;
        // Straight to FILE 1 (empty), a name of one letter, OK.
        Script s = ToFiles();
        s.Press("J").Press("J").Press("U").Press("L").Press("J", CLOSE + 20);
        const RunResult r = Play(s);
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_NE(r.Field("frame_number"), kw::FRAME_FILE_SELECT) << what << ": a new file started";
        EXPECT_EQ(kwtest::ReadText(Path("saved.dat.damaged")), bytes) << what << ": kept as it was";
        EXPECT_EQ(Saved()->names[0], "A") << what;
        std::filesystem::remove(Path("saved.dat.damaged"));
    }
}

TEST_F(FrontDoor, ALoadThatFailsStopsWithTheLoadErrorAndTheFileSurvives) {
    WriteOptions();
    // KIP's file with one world missing: the list shows the name, the load
    // refuses it.
    WriteKip();
    std::string text = kwtest::ReadText(Path("saved.dat"));
    const auto at = text.find("<world number=\"15\">");
    const auto end = text.find("</world>", at) + 8;
    text.erase(at, end - at);
    std::ofstream(Path("saved.dat"), std::ios::binary) << text;
    Script s = ToFiles();
    s.Press("J", CLOSE + 20);
    const RunResult r = Play(s);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Load Error at Frame 8"), std::string::npos) << r.err;
    EXPECT_EQ(kwtest::ReadText(Path("saved.dat")), text) << "the damaged file is still there, unchanged";
}

TEST_F(FrontDoor, AnUnwritableFolderShowsSaveErrorAndTheGameGoesOn) {
    // The data folder cannot be made: its parent is a file.
    std::ofstream(Path("plain")) << "x";
    const std::string dir = Path("plain") + "/data";
    Script s;
    FirstStartToTitle(s);
    s.Press("J").Press("D").Press("J");  // OPTIONS
    s.Times(3, "D").Press("J", 4);       // ACCEPT AND SAVE: refused
    const int error = s.frames();
    s.Press("J", 4).Press("E", 4);       // neither takes the panel away
    const int still = s.frames();
    s.Press("S", 4);                     // START does
    const int gone = s.frames();
    s.Write(data_.path() + "/script.txt");
    const std::string args = "--input " + kwtest::RunQuote(data_.path() + "/script.txt") + " --frames " +
                             std::to_string(s.frames() + 5) + " --state --shot " + std::to_string(error) + ":" +
                             Path("error.png") + " --shot " + std::to_string(still) + ":" + Path("still.png") +
                             " --shot " + std::to_string(gone) + ":" + Path("gone.png");
    const std::string out = Path("out.txt"), err = Path("err.txt");
    const std::string cmd = "KW_DATA_DIR=" + kwtest::RunQuote(dir) + " " + kwtest::RunQuote(KW_RUN_EXE) + " --null " +
                            args + " >" + kwtest::RunQuote(out) + " 2>" + kwtest::RunQuote(err) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << kwtest::ReadText(err);
    auto saveerror_shown = [&](const std::string& png) {
        plat::Pixmap pm;
        EXPECT_TRUE(kwtest::LoadPicture(png, pm)) << png;
        int red, green, blue;
        // The panel's fill between its two lines of text.
        kwtest::RgbAt(pm, 230, 240, red, green, blue);
        return pm.width == 640 && blue > 200 && red < 160 && red > 60;
    };
    EXPECT_TRUE(saveerror_shown(Path("error.png")));
    EXPECT_TRUE(saveerror_shown(Path("still.png")));
    EXPECT_FALSE(saveerror_shown(Path("gone.png")));
}

}  // namespace
