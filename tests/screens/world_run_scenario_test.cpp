// A fresh save file plays world 1 to its end in the real game, headless: from
// the hub one step right to world 1, its ten levels played with the ways the
// level checker prints, the world tally, YES to the save question, and back
// in the hub world 2 is open. The file on disk then shows one world cleared,
// also to the game started again.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screens/savefile.h"
#include "support/temp_dir.h"

namespace {

const std::string kRun = KW_RUN_EXE;
const std::string kLevelCheck = std::string(KW_BINARY_DIR) + "/tools/levelcheck/kipwren-levelcheck";

// The frame in which a direct start of a level (--world W --level L) shows
// the hero, and the frames its way waits before the hero's first input.
constexpr int DIRECT_START_SPAWN = 142;

class WorldRunScenario : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A fresh save file in slot 1, named KIP: nothing cleared, no records.
    void WriteFreshSaveFile() const {
        kw::SaveTables t;
        t.names[0] = "KIP";
        std::ofstream(Path("data/saved.dat")) << kw::SaveDocumentText(t);
    }
    // The game from frame 8 (the save file's slot 1 loaded, then the hub)
    // with the script; its standard output. Every run starts from the fresh
    // file.
    std::string Play(const std::vector<std::string>& script, long frames, const std::string& extra = "",
                     bool fresh_file = true) const {
        if (fresh_file) WriteFreshSaveFile();
        std::ofstream in(Path("script.txt"));
        for (const std::string& line : script) in << line << "\n";
        in.close();
        const std::string cmd = "KW_DATA_DIR='" + Path("data") + "' '" + kRun + "' --null --seed 1 --frame 8 --input '" +
                                Path("script.txt") + "' --frames " + std::to_string(frames) + " --trace --state " +
                                extra + " > '" + Path("out.txt") + "' 2> '" + Path("err.txt") + "'";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(Path("err.txt"));
        return ReadAll(Path("out.txt"));
    }
    // The way through world 1 level l: the frames it waits, and its inputs.
    void Way(int level, int& lead, std::vector<std::string>& inputs) const {
        const std::string file = Path("way" + std::to_string(level) + ".txt");
        const std::string cmd = "'" + kLevelCheck + "' --solution 1 " + std::to_string(level) + " > '" + file + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "no way through level " << level;
        std::istringstream text(ReadAll(file));
        std::string line;
        lead = -1;
        inputs.clear();
        while (std::getline(text, line)) {
            if (line.empty() || line[0] == '#') continue;
            if (lead < 0) {
                ASSERT_EQ(line.substr(line.find(' ') + 1), "-") << "a way starts by waiting";
                lead = std::stoi(line);
            } else {
                inputs.push_back(line);
            }
        }
    }
    static long Frames(const std::vector<std::string>& script) {
        long n = 0;
        for (const std::string& line : script) n += std::stol(line);
        return n;
    }
    // The first frame after `after` in which the hero is there again after a
    // frame without him (a level has started and its portal let him out).
    static long SpawnAfter(const std::string& out, long after) {
        std::istringstream lines(out);
        std::string line;
        bool was_gone = false;
        while (std::getline(lines, line)) {
            if (line.rfind("{\"frame\":", 0) != 0) continue;
            const long frame = std::stol(line.substr(9));
            const bool gone = line.find("\"hero\":null") != std::string::npos;
            if (frame > after && !gone && was_gone) return frame;
            was_gone = gone;
        }
        return -1;
    }
    // An integer field of the state line.
    static long State(const std::string& out, const std::string& key) {
        const std::size_t at = out.rfind("{\"frame_number\":");
        if (at == std::string::npos) return -99999;
        const std::size_t k = out.find("\"" + key + "\":", at);
        if (k == std::string::npos) return -99999;
        return std::stol(out.substr(k + key.size() + 3));
    }

    void SetUp() override { ASSERT_EQ(std::system(("mkdir -p '" + Path("data") + "'").c_str()), 0); }
    kwtest::TempDir dir_;
};

TEST_F(WorldRunScenario, AFreshFileClearsWorldOneSavesAndFindsWorldTwoOpen) {
    // The hub's opening, one step right to world 1 (the rocket turns, the
    // carousel steps) and its run started.
    std::vector<std::string> script = {"90 -", "2 R", "60 -", "1 J"};
    long used = Frames(script);
    for (int level = 1; level <= 10; ++level) {
        int lead = 0;
        std::vector<std::string> inputs;
        Way(level, lead, inputs);
        ASSERT_FALSE(inputs.empty());
        // Where this level shows its hero in the run so far: its way's inputs
        // start as long after that as they do after a direct start.
        const std::string out = Play(script, used + 2500);
        const long spawn = SpawnAfter(out, used);
        ASSERT_GT(spawn, 0) << "level " << level << " never started";
        EXPECT_EQ(State(out, "current_level"), level);
        EXPECT_EQ(State(out, "current_world"), 1);
        const long start = spawn - DIRECT_START_SPAWN + lead;
        ASSERT_GE(start, used) << "level " << level;
        script.push_back(std::to_string(start - used) + " -");
        script.insert(script.end(), inputs.begin(), inputs.end());
        used = start + Frames(inputs);
    }

    // The power item's sequence, then the world complete screen tallies and
    // asks: the cursor starts on YES.
    std::vector<std::string> tally = script;
    tally.push_back("1800 -");
    const std::string at_question = Play(tally, used + 1795, "--shot " + std::to_string(used + 1795) + ":" + Path("tally.png"));
    EXPECT_EQ(State(at_question, "frame_number"), 5);
    EXPECT_EQ(State(at_question, "worlds_cleared"), 1);
    EXPECT_EQ(State(at_question, "levels_cleared"), 10);

    script.push_back("1800 -");
    script.push_back("1 J");
    script.push_back("250 -");
    const std::string back = Play(script, used + 2051);
    EXPECT_EQ(State(back, "frame_number"), 9) << "back in the hub";
    EXPECT_EQ(State(back, "worlds_cleared"), 1);
    // What was written: slot 1 with one world cleared and world 1's records.
    const std::string saved = ReadAll(Path("data/saved.dat"));
    ASSERT_FALSE(saved.empty());
    kw::SaveTables t;
    ASSERT_EQ(kw::ReadSaveData(reinterpret_cast<const unsigned char*>(saved.data()), saved.size(), t), 1);
    EXPECT_EQ(t.names[0], "KIP");
    EXPECT_EQ(t.highest_worlds[0], 1);
    long total = 0;
    for (int l = 0; l < 10; ++l) {
        EXPECT_GT(t.level_scores[0][0][l], 0) << "level " << l + 1;
        total += t.level_scores[0][0][l];
    }
    EXPECT_EQ(t.best_totals[0][0], total);

    // Started again, the game loads the file with world 1 cleared.
    const std::string restart = Play({"100 -"}, 100, "", false);
    EXPECT_EQ(State(restart, "frame_number"), 9);
    EXPECT_EQ(State(restart, "worlds_cleared"), 1);

    // World 2 is open: one step right from world 1, and its run starts.
    script.insert(script.end(), {"2 R", "60 -", "1 J", "150 -"});
    const std::string world2 = Play(script, used + 2051 + 213);
    EXPECT_EQ(State(world2, "frame_number"), 1);
    EXPECT_EQ(State(world2, "current_world"), 2);
    EXPECT_EQ(State(world2, "current_level"), 1);
    EXPECT_EQ(State(world2, "play_mode"), 0);
}

}  // namespace
