// The save file: the validating reader over small fixture files (every kind
// of fault the reader must catch and every harmless difference it must let
// through), bad files that must neither crash nor hang, the writer's round
// trip of the whole progress state, the damaged file kept aside before a
// write, a write that fails, and the summary pass of the file list.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/progress.h"
#include "platform/system.h"
#include "screens/savefile.h"
#include "support/temp_dir.h"

namespace {

// Binary mode keeps the bytes exactly as stored, which the gzip checks and the comparisons of
// damaged files rely on. A file that cannot be opened gives an empty string rather than a test
// failure.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before a reader opens it. Whatever the file held before is replaced.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A failed unpacking marks the running test as failed but does not stop it; the caller still gets
// whatever text was produced.
std::string Inflated(const std::string& bytes) {
    std::string text;
    EXPECT_TRUE(kw::SaveFileText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text));
    return text;
}

// Replaces the n-th (from 0) occurrence of `from` in `text`.
std::string Replace(std::string text, const std::string& from, const std::string& to, int n = 0) {
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        // Each further search starts one character past the previous match, so overlapping matches
        // count too. With n = 0 the loop runs once and finds the first occurrence.
        at = text.find(from, i == 0 ? 0 : at + 1);
        // Without this check a fixture whose wording no longer matches the writer's text would
        // stay unchanged, and its case would test the valid file instead of the fault.
        if (at == std::string::npos) {
            ADD_FAILURE() << "no '" << from << "' in the fixture";
            return text;
        }
    }
    return text.replace(at, from.size(), to);
}

// Gives each test a data folder of its own and a fresh game state, so no save file or progress
// carries over from one test to the next.
class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The old folder has to be noted before it is replaced, since TearDown puts it back from
        // this copy.
        old_dir_ = plat::DataDir();
        plat::SetDataDir(dir_.path());
        kw::ResetGameState();
    }
    void TearDown() override {
        // This runs before the members are destroyed, so the data folder no longer points into
        // dir_ when the temporary folder object goes away.
        plat::SetDataDir(old_dir_);
        kw::ResetGameState();
    }
    std::string Path() const { return kw::SaveFilePath(); }
    // A valid file as the writer makes it, as plain text: slot 1 named KIP
    // with two worlds cleared, the other two unused.
    static std::string ValidText() {
        auto t = std::make_unique<kw::SaveTables>();
        t->names[0] = "KIP";
        t->highest_worlds[0] = 2;
        t->best_scores[0][0] = 91000;
        t->best_score_levels[0][0] = 7;
        // The indices count from 0 and the file counts from 1: slot 0, world 0, level 3 is written
        // as file id 1, world number 1, level number 4.
        t->level_scores[0][0][3] = 1234;
        t->level_names[0][0][3] = "ICE STEPS";
        t->best_totals[0][0] = 401000;
        // Entries 0 to 14 of the best scores belong to the fifteen worlds; 15 and 16 are written
        // as the retro versions 1 and 2.
        t->best_scores[0][15] = 210000;
        return kw::SaveDocumentText(*t);
    }
    // Answers 1 for a file that was accepted and 0 for one that was refused. The tables are passed
    // by reference and filled as the reading goes on, so after a 0 they may hold part of the file.
    int Read(kw::SaveTables& t) {
        return kw::ReadSaveFile(t.names, t.highest_worlds, t.level_scores, t.level_names, t.best_scores,
                                t.best_score_levels, t.best_totals);
    }
    kwtest::TempDir dir_;
    std::string old_dir_;
};

TEST_F(SaveFile, TheWritersTextHasTheTreeOfThreeSlotsWithoutIndentation) {
    const std::string text = ValidText();
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix: 0 means that the text begins this way.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<saved><file id=\"1\" name=\"KIP\"><highestworld>2</highestworld>"
                         "<world number=\"1\"><hiscore level=\"7\">91000</hiscore><level number=\"1\" name=\"\">0</level>",
                         0),
              0u)
        << text.substr(0, 200);
    EXPECT_NE(text.find("<level number=\"4\" name=\"ICE STEPS\">1234</level>"), std::string::npos);
    EXPECT_NE(text.find("<hitotal>401000</hitotal></world><world number=\"2\">"), std::string::npos);
    EXPECT_NE(text.find("<retro version=\"1\"><hiscore>210000</hiscore></retro><retro version=\"2\"><hiscore>0"),
              std::string::npos);
    EXPECT_NE(text.find("<file id=\"3\" name=\"\"><highestworld>0</highestworld>"), std::string::npos);
    // The line break after the XML declaration is expected, so the check looks for a line break
    // followed by a blank, as indented elements would have.
    EXPECT_EQ(text.find("\n "), std::string::npos) << "no indentation";
}

// One variant of the save text with the answer the full reader must give for it; `what` names the
// case in a failure message.
struct Fixture {
    const char* what;
    std::string text;
    int result;
};

TEST_F(SaveFile, TheReaderAcceptsWhatIsHarmlessAndRefusesEveryFaultOfShape) {
    // Replace changes the first match, which decides the slot that is hit. The first
    // "<highestworld>0" belongs to slot 2, because slot 1 has 2 there. So the case with an empty
    // name and an empty highestworld damages the unnamed slot 2 and is refused, while emptying the
    // value of the named slot 1 is accepted as 0 worlds.
    const std::string ok = ValidText();
    const std::string world1 = "<world number=\"1\">";
    const std::vector<Fixture> cases = {
        {"the writer's own file", ok, 1},
        {"an unused slot: empty name, 0 worlds", ok, 1},
        {"empty name and empty highestworld", Replace(ok, "<highestworld>0</highestworld>", "<highestworld></highestworld>"),
         0},
        {"a name with an empty highestworld reads 0 worlds",
         Replace(ok, "<highestworld>2</highestworld>", "<highestworld/>"), 1},
        {"an empty hiscore", Replace(ok, ">91000</hiscore>", "></hiscore>"), 0},
        {"an empty level score", Replace(ok, ">1234</level>", "></level>"), 0},
        {"an empty hitotal", Replace(ok, "<hitotal>401000</hitotal>", "<hitotal></hitotal>"), 0},
        {"an empty classic score", Replace(ok, "<hiscore>210000</hiscore>", "<hiscore></hiscore>"), 0},
        {"letters only in a score read 0", Replace(ok, ">91000</hiscore>", ">LOTS</hiscore>"), 1},
        {"a world number with a leading zero", Replace(ok, world1, "<world number=\"01\">"), 1},
        {"a world number out of order", Replace(ok, world1, "<world number=\"2\">"), 0},
        {"a classic version with a leading zero", Replace(ok, "<retro version=\"1\">", "<retro version=\"01\">"), 0},
        {"a slot id with a blank before it", Replace(ok, "<file id=\"1\"", "<file id=\" 1\""), 1},
        {"a slot id out of order", Replace(ok, "<file id=\"2\"", "<file id=\"3\""), 0},
        {"a slot without a name attribute", Replace(ok, "<file id=\"2\" name=\"\">", "<file id=\"2\">"), 0},
        {"a level without a name attribute", Replace(ok, "<level number=\"1\" name=\"\">", "<level number=\"1\">"), 0},
        {"a hiscore without its level", Replace(ok, "<hiscore level=\"7\">", "<hiscore>"), 0},
        {"an extra element in a slot", Replace(ok, "</highestworld>", "</highestworld><bonus/>"), 0},
        {"an extra level in a world", Replace(ok, "<hitotal>", "<level number=\"11\" name=\"\">0</level><hitotal>"), 0},
        {"a missing hitotal", Replace(ok, "<hitotal>401000</hitotal>", ""), 0},
        {"a fourth slot", Replace(ok, "</saved>", "<file id=\"4\" name=\"\"/></saved>"), 0},
        {"another root", Replace(Replace(ok, "<saved>", "<save>"), "</saved>", "</save>"), 0},
        {"extra attributes, comments and whitespace",
         Replace(Replace(Replace(ok, "<file id=\"1\"", "<file colour=\"blue\" id=\"1\""), "<highestworld>",
                         "\n  <!-- the first slot -->\n  <highestworld>"),
                 "<?xml version=\"1.0\"?>\n", "<?xml version=\"1.0\"?>\n<?game kipwren?>\n"),
         1},
        {"a score in CDATA and pieces", Replace(ok, ">91000</hiscore>", "><![CDATA[91]]><!-- -->000</hiscore>"), 1},
        {"not XML", "this is not a save file", 0},
        {"an empty file", "", 0},
        {"valid XML of the wrong shape", "<?xml version=\"1.0\"?><options><resolution>0</resolution></options>", 0},
        {"XML cut short", ok.substr(0, ok.size() / 2), 0},
    };
    for (const Fixture& c : cases) {
        WriteFile(Path(), c.text);
        // New tables for each case keep values read from one fixture from showing up in the next.
        auto t = std::make_unique<kw::SaveTables>();
        EXPECT_EQ(Read(*t), c.result) << c.what;
    }
}

// Scores keep the leading part that reads as a number: "12AB" gives 12, and "$1F" gives 1 * 16 +
// 15 = 31. A number too large for an int stops at 2147483647, and the worlds cleared are held to
// 0..16, so 99 becomes 16 and -5 becomes 0.
TEST_F(SaveFile, ValuesAreReadAsTheNumberRulesSayAndTheWorldsClearedAreClamped) {
    const std::string ok = ValidText();
    const struct {
        const char* what;
        std::string text;
        int highest, hiscore;
    } cases[] = {
        {"as written", ok, 2, 91000},
        {"digits then letters", Replace(ok, ">91000</hiscore>", ">12AB</hiscore>"), 2, 12},
        {"blanks and a sign", Replace(ok, ">91000</hiscore>", ">  -40</hiscore>"), 2, -40},
        {"hexadecimal", Replace(ok, ">91000</hiscore>", ">$1F</hiscore>"), 2, 31},
        {"far beyond 32 bits", Replace(ok, ">91000</hiscore>", ">99999999999999</hiscore>"), 2, 2147483647},
        {"more worlds than there are", Replace(ok, "<highestworld>2</highestworld>", "<highestworld>99</highestworld>"),
         16, 91000},
        {"fewer than none", Replace(ok, "<highestworld>2</highestworld>", "<highestworld>-5</highestworld>"), 0,
         91000},
    };
    for (const auto& c : cases) {
        WriteFile(Path(), c.text);
        auto t = std::make_unique<kw::SaveTables>();
        // An odd number is not a fault of shape, so every row has to be accepted; stopping here
        // avoids comparing values from a refused file.
        ASSERT_EQ(Read(*t), 1) << c.what;
        EXPECT_EQ(t->highest_worlds[0], c.highest) << c.what;
        EXPECT_EQ(t->best_scores[0][0], c.hiscore) << c.what;
        // These two fields come after the altered values in the file, so they show that an odd
        // number does not disturb the reading of what follows it.
        EXPECT_EQ(t->level_names[0][0][3], "ICE STEPS");
        EXPECT_EQ(t->best_scores[0][15], 210000);
    }
}

TEST_F(SaveFile, AFailedReadKeepsWhatWasReadBeforeTheFault) {
    // Id 5 in the second place breaks the required order 1, 2, 3. Slot 1 is complete by then, and
    // slot 3 is never reached.
    const std::string broken = Replace(ValidText(), "<file id=\"2\"", "<file id=\"5\"");
    WriteFile(Path(), broken);
    auto t = std::make_unique<kw::SaveTables>();
    // A marker in the last slot tells a table that was left alone from one that was cleared, which
    // an empty name could not do.
    t->names[2] = "UNTOUCHED";
    EXPECT_EQ(Read(*t), 0);
    EXPECT_EQ(t->names[0], "KIP");
    EXPECT_EQ(t->best_scores[0][0], 91000);
    EXPECT_EQ(t->names[2], "UNTOUCHED") << "the tables are filled in place";
}

TEST_F(SaveFile, GzipAndPlainFilesReadTheSame) {
    const std::string text = ValidText();
    WriteFile(Path(), text);
    auto plain = std::make_unique<kw::SaveTables>();
    ASSERT_EQ(Read(*plain), 1);
    // The level changes the packed bytes but not the text inside, so the reader must give equal
    // tables for each of them.
    for (int level : {1, 6, 9}) {
        const std::vector<unsigned char> gz = kw::GzipText(text, level);
        WriteFile(Path(), std::string(gz.begin(), gz.end()));
        auto packed = std::make_unique<kw::SaveTables>();
        ASSERT_EQ(Read(*packed), 1) << "level " << level;
        EXPECT_TRUE(*packed == *plain);
    }
    // A truncated gzip file does not read.
    const std::vector<unsigned char> gz = kw::GzipText(text, 9);
    // Half of the packed bytes still start with a valid gzip header, so the fault shows only once
    // the data ends too early.
    WriteFile(Path(), std::string(gz.begin(), gz.begin() + long(gz.size() / 2)));
    auto cut = std::make_unique<kw::SaveTables>();
    EXPECT_EQ(Read(*cut), 0);
}

TEST_F(SaveFile, BadFilesGiveNothingQuicklyAndKeepTheirSlotsReadable) {
    using Clock = std::chrono::steady_clock;
    // An entity that would expand into gigabytes.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE saved [\n<!ENTITY a \"lollollollollol\">\n";
    // Each entity from b to k names the one before it ten times. Ten such steps turn the 15
    // characters of a into 10^10 copies, about 150 GB if &k; were expanded, from a text of well
    // under a kilobyte or so.
    for (char c = 'b'; c <= 'k'; ++c) {
        laughs += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) laughs += std::string("&") + char(c - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<saved><file id=\"1\" name=\"&k;\"><highestworld>&k;</highestworld></file></saved>\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"billion laughs", laughs},
        {"billion laughs, compressed", [&] {
             auto gz = kw::GzipText(laughs, 9);
             return std::string(gz.begin(), gz.end());
         }()},
        {"gzip magic and nothing after it", std::string("\x1f\x8b", 2)},
        {"a gzip bomb far past the size limit", [] {
             // A long run of blanks packs into a small file, so the size on disk gives no hint;
             // the limit has to hold for the unpacked text.
             auto gz = kw::GzipText(std::string(kw::MAX_SAVE_FILE_BYTES + 4096, ' '), 9);
             return std::string(gz.begin(), gz.end());
         }()},
    };
    for (const auto& c : cases) {
        WriteFile(Path(), c.bytes);
        // The clock covers both the full read and the summary pass, so neither may hang. A steady
        // clock is not moved by changes to the system time.
        const auto start = Clock::now();
        auto t = std::make_unique<kw::SaveTables>();
        EXPECT_EQ(Read(*t), 0) << c.what;
        // The strings start empty, and the summary pass must leave the first name so, even for the
        // file that declares a slot 1 with an entity as its name.
        std::string names[3], worlds[3];
        EXPECT_EQ(kw::ReadFileSummaries(names, worlds), 0) << c.what;
        EXPECT_EQ(names[0], "") << c.what;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << c.what;
    }

    // A 100 MB file is refused before it is read.
    {
        std::FILE* f = std::fopen(Path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Growing the file this way gives it a size of 104857600 bytes without writing any data,
        // so the test itself stays quick.
        ASSERT_EQ(::ftruncate(::fileno(f), 100 << 20), 0);
        std::fclose(f);
        auto t = std::make_unique<kw::SaveTables>();
        EXPECT_EQ(Read(*t), 0);
    }

    // A name of 10,000 characters is a name like any other.
    const std::string long_name(10000, 'W');
    // Both readers are checked with the long name, since the full read and the summary pass must
    // each return it uncut.
    WriteFile(Path(), Replace(ValidText(), "name=\"KIP\"", "name=\"" + long_name + "\""));
    auto t = std::make_unique<kw::SaveTables>();
    EXPECT_EQ(Read(*t), 1);
    EXPECT_EQ(t->names[0], long_name);
    std::string names[3], worlds[3];
    EXPECT_EQ(kw::ReadFileSummaries(names, worlds), 1);
    EXPECT_EQ(names[0], long_name);
}

// Fills the progress state with values above the default records, so that
// a load gives them back unchanged.
void FillProgress() {
    // The name holds all five characters that XML has predefined entities for, so it comes back
    // whole only if writing escapes them and reading restores them.
    kw::player_name = "A&B<C>\"D' E";
    kw::worlds_cleared = 7;
    for (int w = 0; w < 17; ++w) kw::best_scores[w] = kw::default_best_scores[w] + 1000 * (w + 1);
    for (int w = 0; w < 15; ++w) {
        // Runs through 1 to 10 and starts again: world index 9 gets level 10 and index 10 gets
        // level 1.
        kw::best_score_levels[w] = (w % 10) + 1;
        kw::best_totals[w] = kw::default_best_totals[w] + 77 * w;
        for (int l = 0; l < 10; ++l) {
            // World index and level index together give each level a different score up to the
            // hundreds, as in 100 * 2 + 3 = 203, so swapped indices would show.
            kw::level_scores[w][l] = 100 * w + l;
            kw::level_names[w][l] = l == 3 ? "<FIRE & ICE>" : "LEVEL " + std::to_string(w * 10 + l) + " \"Q\"";
        }
    }
}

TEST_F(SaveFile, AWriteAndALoadGiveBackTheWholeProgressState) {
    FillProgress();
    // The slot number counts from 0, so this writes the second slot, the one with file id 2.
    kw::file_slot = 1;
    ASSERT_EQ(kw::WriteSaveFile(), 1);
    EXPECT_EQ(kw::progress_saved, 1);

    const std::string bytes = ReadFile(Path());
    // Stops the test if the file is missing or too short, because the next lines index its first
    // two bytes.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f) << "written gzip-compressed";
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);

    auto t = std::make_unique<kw::SaveTables>();
    ASSERT_EQ(Read(*t), 1) << "a slot written into a missing file gives a valid file";
    EXPECT_EQ(t->names[0], "");
    EXPECT_EQ(t->names[2], "");
    EXPECT_EQ(t->highest_worlds[0], 0);
    EXPECT_EQ(t->highest_worlds[2], 0);
    EXPECT_EQ(t->names[1], "A&B<C>\"D' E");

    // Back to a fresh state, then the load of frame 8.
    kw::ResetGameState();
    // The slot is chosen again after the reset, so the load reads the one that was written above.
    kw::file_slot = 1;
    // The loader is handed the reader to use, here the same full reader that the other tests call
    // directly.
    kw::LoadSaveSlot(kw::ReadSaveFile);
    // The loaded values live in the same globals that FillProgress sets. They are copied out
    // first, then FillProgress runs again and supplies the expected values; without the copies the
    // state would be compared with itself.
    const std::string name = kw::player_name;
    const int cleared = kw::worlds_cleared;
    int scores[17], levels[15], totals[15], level_scores[15][10];
    std::string names[15][10];
    for (int i = 0; i < 17; ++i) scores[i] = kw::best_scores[i];
    for (int w = 0; w < 15; ++w) {
        levels[w] = kw::best_score_levels[w];
        totals[w] = kw::best_totals[w];
        for (int l = 0; l < 10; ++l) {
            level_scores[w][l] = kw::level_scores[w][l];
            names[w][l] = kw::level_names[w][l];
        }
    }
    FillProgress();
    EXPECT_EQ(name, kw::player_name);
    EXPECT_EQ(cleared, kw::worlds_cleared);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(scores[i], kw::best_scores[i]) << i;
    for (int w = 0; w < 15; ++w) {
        EXPECT_EQ(levels[w], kw::best_score_levels[w]);
        EXPECT_EQ(totals[w], kw::best_totals[w]);
        for (int l = 0; l < 10; ++l) {
            EXPECT_EQ(level_scores[w][l], kw::level_scores[w][l]);
            EXPECT_EQ(names[w][l], kw::level_names[w][l]);
        }
    }
}

TEST_F(SaveFile, AWriteKeepsTheOtherSlotsAndTwoWritesHoldTheSameText) {
    FillProgress();
    kw::file_slot = 0;
    ASSERT_EQ(kw::WriteSaveFile(), 1);
    // Only the name changes between the two writes, so slots 1 and 3 share their records and
    // differ in the name that tells them apart.
    kw::player_name = "SECOND";
    kw::file_slot = 2;
    ASSERT_EQ(kw::WriteSaveFile(), 1);
    // The unpacked text is compared, not the file's bytes, because equal text may be packed in
    // different ways.
    const std::string first = Inflated(ReadFile(Path()));
    ASSERT_EQ(kw::WriteSaveFile(), 1);
    EXPECT_EQ(Inflated(ReadFile(Path())), first) << "the compression level may change, the text does not";
    auto t = std::make_unique<kw::SaveTables>();
    ASSERT_EQ(Read(*t), 1);
    EXPECT_EQ(t->names[0], "A&B<C>\"D' E");
    EXPECT_EQ(t->names[2], "SECOND");
    // Level index 3 carries markup characters, so this also shows that a kept slot survives being
    // read and written again with its escapes intact.
    EXPECT_EQ(t->level_names[0][2][3], "<FIRE & ICE>");
    EXPECT_FALSE(std::filesystem::exists(kw::DamagedSaveFilePath())) << "a valid file needs no copy";
}

TEST_F(SaveFile, ADamagedFileIsKeptAsideBeforeAWriteReplacesIt) {
    // Slot 1 is whole, slot 2 is broken: a write of slot 3 keeps slot 1 and
    // the whole damaged file as it was.
    const std::string damaged = Replace(ValidText(), "<file id=\"2\" name=\"\"><highestworld>0", "<file id=\"2\" name=\"\"><highestworld>");
    WriteFile(Path(), damaged);
    kw::player_name = "NEW";
    kw::file_slot = 2;
    ASSERT_EQ(kw::WriteSaveFile(), 1) << "a write right after a damaged read reports its own success";
    // The copy must match byte for byte, including being plain text: it is the old file itself,
    // not a repaired or repacked form of it.
    EXPECT_EQ(ReadFile(kw::DamagedSaveFilePath()), damaged);
    auto t = std::make_unique<kw::SaveTables>();
    // The file that replaces the damaged one has to be valid as a whole, so the broken second slot
    // must have been written in an acceptable form.
    ASSERT_EQ(Read(*t), 1);
    EXPECT_EQ(t->names[0], "KIP") << "what was read before the damage is kept";
    EXPECT_EQ(t->best_scores[0][0], 91000);
    EXPECT_EQ(t->names[2], "NEW");

    // A foreign file is kept the same way, replacing the older copy.
    WriteFile(Path(), "not a save file at all");
    // The slot and the name are still those set above. Nothing can be recovered from this file,
    // yet the write must succeed.
    ASSERT_EQ(kw::WriteSaveFile(), 1);
    EXPECT_EQ(ReadFile(kw::DamagedSaveFilePath()), "not a save file at all");
}

TEST_F(SaveFile, AFailedWritePrintsItsCodeAndLeavesTheOldFileAndTheFlag) {
    FillProgress();
    ASSERT_EQ(kw::WriteSaveFile(), 1);
    const std::string before = ReadFile(Path());
    // The successful write has raised the flag to 1. It is lowered here so that a failed write
    // that raised it again would be noticed.
    kw::progress_saved = 0;
    // A data folder that cannot exist: its parent is a file.
    WriteFile(dir_.path() + "/plain", "x");
    // A path that leads through a regular file cannot be created as a folder, whatever rights the
    // user running the test has.
    plat::SetDataDir(dir_.path() + "/plain/data");
    testing::internal::CaptureStdout();
    EXPECT_EQ(kw::WriteSaveFile(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(kw::progress_saved, 0);
    // Taking the last character of an empty string is undefined, so the test ends here if nothing
    // was printed. TearDown still restores the data folder.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    // libxml2 numbers its input/output errors from 1500 upwards. The conversion reads the leading
    // number and ignores the line break after it.
    EXPECT_GT(std::stoi(out), 1499) << "a libxml2 input/output code: " << out;
    // Path() follows the current data folder, so the original folder has to be set again before
    // the old file can be compared.
    plat::SetDataDir(dir_.path());
    EXPECT_EQ(ReadFile(Path()), before);
}

// The summary pass is looser than the full reader: it accepts file elements in any order and at
// any depth under any root. Its answer is 1 when the document could be read to its end, even if
// some slots were not found.
TEST_F(SaveFile, SummariesGiveNamesAndWorldsOfTheSlotsTheyFind) {
    std::string names[3], worlds[3];
    EXPECT_EQ(kw::ReadFileSummaries(names, worlds), 0) << "no file";

    const std::string ok = ValidText();
    const struct {
        const char* what;
        std::string text;
        int result;
        const char* names[3];
        const char* worlds[3];
    } cases[] = {
        {"the writer's file", ok, 1, {"KIP", "", ""}, {"2", "0", "0"}},
        {"slots in another order, anywhere",
         "<a><b><file id=\"3\" name=\"C\"><x/><highestworld>15</highestworld></file></b>"
         "<file id=\"1\" name=\"A\"><highestworld>4</highestworld></file></a>",
         1, {"A", "-", "C"}, {"4", "-", "15"}},
        {"ids outside 1..3 are skipped with their worlds",
         "<s><file id=\"0\" name=\"Z\"><highestworld>9</highestworld></file>"
         "<file id=\"4\" name=\"Y\"><highestworld>9</highestworld></file>"
         "<file id=\"2\" name=\"B\"><highestworld>3</highestworld></file></s>",
         1, {"-", "B", "-"}, {"-", "3", "-"}},
        {"worlds cleared clamped to 0..16",
         "<s><file id=\"1\" name=\"A\"><highestworld>40</highestworld></file>"
         "<file id=\"2\" name=\"B\"><highestworld>-3</highestworld></file></s>",
         1, {"A", "B", "-"}, {"16", "0", "-"}},
        // (the reader hands nodes over as it parses, so the fault lies far
        // enough on for the first slots to come through)
        {"a read error keeps what came before it",
         "<s><file id=\"2\" name=\"B\"><highestworld>5</highestworld></file><file id=\"3\" name=\"C\"><p>" +
             std::string(200000, 'x') + "</p><oops></s>",
         0, {"-", "B", "C"}, {"-", "5", "-"}},
    };
    for (const auto& c : cases) {
        WriteFile(Path(), c.text);
        // A dash marks a slot that the pass did not touch, which differs from an empty name that
        // was read. With only file id 2 present, slots 1 and 3 must still show their dashes.
        for (int i = 0; i < 3; ++i) names[i] = worlds[i] = "-";
        // The arrays are checked even when the answer is 0: in the case with the read error, slot
        // 2 is complete, while slot 3 has its name but keeps the dash for its worlds.
        EXPECT_EQ(kw::ReadFileSummaries(names, worlds), c.result) << c.what;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(names[i], c.names[i]) << c.what << " slot " << i;
            EXPECT_EQ(worlds[i], c.worlds[i]) << c.what << " slot " << i;
        }
    }
}

}  // namespace
