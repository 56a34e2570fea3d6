// kipwren-levelcheck run as a program over small level files made here: it
// finds ways that exist (and they play back in the game), reports the ways
// that do not exist with the reason, models hidden and prize blocks through
// the game's own code, and enforces the layout rules.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "play/levelfile.h"
#include "support/temp_dir.h"

namespace {

const std::string CHECKER = std::string(KW_BINARY_DIR) + "/tools/levelcheck/kipwren-levelcheck";

// 22 rows of 38 cells, "." for empty.
using Rows = std::array<std::string, 22>;

struct FixtureLevel {
    Rows rows;
    std::string score_time = "0000100150";
    std::string name = "FIXTURE";
};

// A floor, the start at the left, the exit at the right.
Rows PlainRows() {
    Rows r;
    for (auto& row : r) row = std::string(38, '.');
    r[19] = ".3..................................4.";
    r[20] = std::string(38, '1');
    r[21] = std::string(38, '1');
    return r;
}

// The secret room: start, exit and its message block in reach.
Rows RoomRows() {
    Rows r = PlainRows();
    r[17][10] = 'c';
    return r;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

class LevelCheck : public ::testing::Test {
protected:
    LevelCheck() {
        for (auto& l : levels_) l.rows = PlainRows();
        levels_[10].rows = RoomRows();
        levels_[9].rows[19][36] = 'I';  // level 10 ends with the power item
    }
    FixtureLevel& Level(int n) { return levels_[std::size_t(n - 1)]; }

    // Writes the eleven levels as a level file of the game.
    std::string WriteFile() {
        std::string text = std::string(kw::LEVEL_FILE_CHECK_1) + "\r\n" + kw::LEVEL_FILE_CHECK_2 + "\r\n";
        for (const FixtureLevel& l : levels_) {
            std::string tiles;
            for (const std::string& row : l.rows) {
                EXPECT_EQ(row.size(), 38u) << row;
                for (char c : row) tiles += c == '.' ? '0' : c;
            }
            text += tiles + "\r\n" + l.score_time + "\r\n" + l.name + "\r\n";
        }
        const std::string path = dir_.path() + "/fixture" + std::to_string(files_++) + ".kwl";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ToolRun Exec(const std::string& program, const std::string& args, const std::string& env = "") {
        const std::string out = dir_.path() + "/out.txt", err = dir_.path() + "/err.txt";
        const std::string cmd = env + Quote(program) + " " + args + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
        const int raw = std::system(cmd.c_str());
        ToolRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }

    // Checks one level of world `world` in a fresh file of the fixture levels.
    ToolRun Check(int world, int level, const std::string& extra = "") {
        return Exec(CHECKER, "--world " + std::to_string(world) + " --level " + std::to_string(level) +
                                 " --level-file " + Quote(WriteFile()) + " --jobs 1 " + extra);
    }

    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

    std::array<FixtureLevel, 11> levels_;
    kwtest::TempDir dir_;
    int files_ = 0;
};

// World 2 level 1 has no hint: a plain level needs no message block.
constexpr int W = 2;

TEST_F(LevelCheck, FindsAWayOverAWallAndItsScriptClearsTheLevelInTheGame) {
    Rows& r = Level(1).rows;
    for (int row = 17; row <= 19; ++row) r[std::size_t(row)][18] = '1';  // a wall three cells high
    r[19][10] = 'A';
    const std::string file = WriteFile();
    ToolRun c = Exec(CHECKER, "--world 2 --level 1 --level-file " + Quote(file) + " --jobs 1");
    ASSERT_EQ(c.status, 0) << c.out << c.err;
    EXPECT_NE(c.out.find("W2  L1"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find(" ok "), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("score    200"), std::string::npos) << "the coin on the way counts: " << c.out;

    ToolRun s = Exec(CHECKER, "--solution 2 1 --level-file " + Quote(file));
    ASSERT_EQ(s.status, 0) << s.err;
    // The opening transition and the entry portal come first, without buttons.
    EXPECT_NE(s.out.find("\n140 -\n"), std::string::npos) << s.out;
    std::ofstream(Path("way.txt"), std::ios::binary) << s.out;

    ToolRun g = Exec(KW_RUN_EXE,
                 "--null --world 2 --level 1 --level-file " + Quote(file) + " --input " + Quote(Path("way.txt")) +
                     " --frames 1500 --state",
                 "KW_DATA_DIR=" + Quote(dir_.path()) + " ");
    ASSERT_EQ(g.status, 0) << g.err;
    if (g.out.find("\"frame_number\":1,") == std::string::npos && g.out.find("\"levels_cleared\":0") != std::string::npos)
        GTEST_SKIP() << "level play is not built yet: " << g.out;
    EXPECT_NE(g.out.find("\"levels_cleared\":1"), std::string::npos) << g.out;
    EXPECT_NE(g.out.find("\"score\":200,"), std::string::npos) << g.out;
}

TEST_F(LevelCheck, SavedWaysArePlayedInTheGameWithoutASecondSearch) {
    Level(1).rows[19][10] = 'A';
    Level(2).rows[19][12] = 'B';
    Level(2).rows[17][20] = 'd';  // and the way into the secret room,
    Level(2).rows[18][20] = 'A';  // with a coin under it to tell where it hides
    const std::string file = WriteFile();
    const std::string ways = Path("ways");
    ToolRun c = Exec(CHECKER, "--world 2 --level 1 --level-file " + Quote(file) + " --save-solutions " + Quote(ways));
    ASSERT_EQ(c.status, 0) << c.out;
    c = Exec(CHECKER, "--world 2 --level 2 --level-file " + Quote(file) + " --save-solutions " + Quote(ways));
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_NE(ReadFile(ways + "/world2-level2.txt").find("score 1200"), std::string::npos);

    const std::string replay = "--world 2 --level-file " + Quote(file) + " --replay " + Quote(KW_RUN_EXE) +
                               " --saved-solutions " + Quote(ways);
    c = Exec(CHECKER, replay + " --level 2");
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find("W2  L2  FIXTURE           ok    the game cleared it with 1200 points, as expected 1200; "
                         "the secret portal leads into the room"),
              std::string::npos)
        << c.out;
    // A way into the portal that the game does not follow is a failure.
    const std::string secret = ways + "/world2-level2-secret.txt";
    const std::string way = ReadFile(secret);
    ASSERT_NE(way.find("\n140 -\n"), std::string::npos) << way;
    std::ofstream(secret, std::ios::binary) << way.substr(0, way.find("\n140 -\n") + 7) << "600 -\n";
    c = Exec(CHECKER, replay + " --level 2");
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("world 2 level 2: the way into the secret portal does not take the hero into the secret "
                         "room in the game (the room is never loaded)"),
              std::string::npos)
        << c.out;
    // A level without a saved way is a failure, not a pass.
    c = Exec(CHECKER, replay + " --level 3");
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("world 2 level 3: no way through saved in "), std::string::npos) << c.out;
}

TEST_F(LevelCheck, AnExitBehindAWallTooHighIsUnreachable) {
    Rows& r = Level(1).rows;
    for (int row = 14; row <= 19; ++row) r[std::size_t(row)][18] = '1';  // six cells: higher than any jump
    r[19][30] = 'A';
    const ToolRun c = Check(W, 1, "--map");
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("world 2 level 1: the exit cannot be reached from the start cell (2, 23)"), std::string::npos)
        << c.out;
    // The map: the floor before the wall is reached, the coin and the exit
    // behind it are not, and the sky above the reach of a jump is not.
    const std::string floor = std::string(18, '+') + "1" + std::string(11, '.') + "A.....4.";
    EXPECT_NE(c.out.find("\n" + floor + "\n"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("\n" + std::string(38, '.') + "\n"), std::string::npos) << c.out;
}

TEST_F(LevelCheck, AWayThatCostsTheWholeScoreFails) {
    // Lava wider than any jump, over the whole floor between start and exit.
    Level(1).rows[20] = "1111111111RRRRRRRRRRRRRRRRR11111111111";
    const ToolRun c = Check(W, 1);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("world 2 level 1: every way to the exit costs the whole score: the cheapest loses "),
              std::string::npos)
        << c.out;
    EXPECT_NE(c.out.find("the hero may enter with only 100"), std::string::npos) << c.out;
}

TEST_F(LevelCheck, ALevelTooShortForItsWayFails) {
    Level(1).score_time = "0000100003";  // three seconds for a walk of about four
    const ToolRun c = Check(W, 1);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("world 2 level 1: the exit is reached only after 4."), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("the level gives 3 s"), std::string::npos) << c.out;

    Level(1).score_time = "0000100005";
    EXPECT_EQ(Check(W, 1).status, 0);
}

TEST_F(LevelCheck, AHiddenBlockHitFromBelowBecomesAStepToTheExit) {
    Rows& r = Level(1).rows;
    r[19][36] = '.';
    r[13] = "....................111111111111111111";  // a ledge seven cells above the floor
    r[12][36] = '4';
    const Rows without = r;
    r[16][17] = 'P';  // hit it from the floor, then stand on it: three cells below the ledge
    ToolRun c = Check(W, 1);
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find("score    150"), std::string::npos) << "the hidden block gives 50: " << c.out;

    Level(1).rows = without;
    c = Check(W, 1);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("the exit cannot be reached"), std::string::npos) << c.out;
}

TEST_F(LevelCheck, CoinsLaidByAPrizeBlockPayForTheFire) {
    // The jungle's last level, whose hint tells of the toll before its power
    // item: a low cave (less to search) with fire from floor to ceiling, 200
    // to pass.
    Rows& r = Level(10).rows;
    r[15] = std::string(38, '1');
    for (int row = 16; row <= 19; ++row) r[std::size_t(row)][24] = 'Q';
    r[17][3] = 'c';
    ToolRun c = Check(3, 10);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("costs the whole score"), std::string::npos) << c.out;

    r[17][6] = 'W';  // a coin block whose coins run right along its row, up to the fire
    c = Check(3, 10);
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find("loses at least 200"), std::string::npos) << c.out;
    // The walker's coins are seen where it lays them, far from the hero: a
    // search that compares the whole grid after every frame finds the same.
    const ToolRun p = Check(3, 10, "--paranoid");
    EXPECT_EQ(p.status, 0) << p.out;
    EXPECT_EQ(p.out.substr(0, p.out.find('[')), c.out.substr(0, c.out.find('['))) << p.out << c.out;
}

TEST_F(LevelCheck, MessageAndSecretBlocksMustBeHitFromBelow) {
    Level(3).rows[17][10] = 'c';  // key 203 has a hint: reachable
    EXPECT_EQ(Check(W, 3).status, 0);

    Level(3).rows[17][10] = '.';
    Level(3).rows[11][10] = 'c';  // seven cells up: out of reach
    ToolRun c = Check(W, 3);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("world 2 level 3: the message block at (11, 15) cannot be hit from below"), std::string::npos)
        << c.out;

    Level(1).rows[17][20] = 'd';
    Level(1).rows[18][20] = 'A';  // its tell
    c = Check(W, 1);
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find("secret portal"), std::string::npos) << c.out;
    Level(1).rows[17][20] = '.';
    Level(1).rows[19][20] = 'd';  // on the floor row: never above the hero's head
    c = Check(W, 1);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("world 2 level 1: the hidden secret block at (21, 23) cannot be hit from below"),
              std::string::npos)
        << c.out;
}

// A hidden secret block two empty rows above the hero's floor, in world 11
// where a jump is short (it rises 26 pixels and lands within half a second):
// the hit stops the jump, the portal opens 46 frames later, and the jump
// that reaches into it must start from the same spot. Standing still there
// while the portal opens is the only way in.
struct WaitCase {
    const char* what;
    void (*build)(Rows&);
};

TEST_F(LevelCheck, TheHeroWaitsInPlaceForTheSecretPortalAndItsWayLeadsIntoTheRoomInTheGame) {
    const WaitCase cases[] = {
        {"open floor between two walls",
         [](Rows& r) {
             r[19] = std::string(38, '.');
             for (int row = 14; row <= 19; ++row) r[std::size_t(row)][2] = r[std::size_t(row)][10] = '1';
             r[19][3] = '3';
             r[19][9] = '4';
             r[17][6] = 'd';
             r[18][6] = 'A';
         }},
        {"a pedestal three cells wide",
         [](Rows& r) {
             r[19][1] = '.';
             r[19][0] = '4';  // an exit on either side: whoever drops off is not trapped
             for (int row = 15; row <= 19; ++row)
                 for (int col : {19, 20, 21}) r[std::size_t(row)][std::size_t(col)] = '1';
             r[14][20] = '3';  // too high to climb back once the hero has dropped off
             r[12][20] = 'd';
             r[13][20] = 'A';
         }},
    };
    // The room starts on a ledge, nowhere the hero can stand in the level.
    Rows& room = Level(11).rows;
    room[19][1] = '.';
    for (int col = 28; col <= 32; ++col) room[13][std::size_t(col)] = '1';
    room[12][30] = '3';
    for (const WaitCase& wc : cases) {
        SCOPED_TRACE(wc.what);
        Level(2).rows = PlainRows();
        wc.build(Level(2).rows);
        const std::string file = WriteFile();
        const ToolRun c = Exec(CHECKER, "--world 11 --level 2 --level-file " + Quote(file) + " --jobs 1");
        EXPECT_EQ(c.status, 0) << c.out;
        EXPECT_NE(c.out.find("secret portal "), std::string::npos) << c.out;
        EXPECT_EQ(c.out.find("secret portal unreachable"), std::string::npos) << c.out;
        EXPECT_EQ(c.out.find("note:"), std::string::npos) << "found at the first look: " << c.out;

        const ToolRun s = Exec(CHECKER, "--solution 11 2 --secret --level-file " + Quote(file));
        ASSERT_EQ(s.status, 0) << s.err;
        EXPECT_NE(s.out.find("the secret portal in hero frame "), std::string::npos) << s.out;
        // Somewhere in the way the hero stands still for most of the reveal.
        int longest_still = 0;
        std::istringstream lines(s.out.substr(s.out.find("# the hero")));
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 2 && line.compare(line.size() - 2, 2, " -") == 0)
                longest_still = std::max(longest_still, std::atoi(line.c_str()));
        EXPECT_GE(longest_still, 20) << s.out;
        const auto frames_at = s.out.find("--frames ");
        ASSERT_NE(frames_at, std::string::npos) << s.out;
        const int frames = std::atoi(s.out.c_str() + frames_at + 9);
        std::ofstream(Path("secret.txt"), std::ios::binary) << s.out;

        // In the game the teleport takes the hero into the room: he stands
        // at its start cell (column 30 of the file, row 12, shifted by the
        // grid's border of one column and four rows) with the room's song on.
        const ToolRun g = Exec(KW_RUN_EXE,
                               "--null --world 11 --level 2 --level-file " + Quote(file) + " --input " +
                                   Quote(Path("secret.txt")) + " --frames " + std::to_string(frames) + " --state",
                               "KW_DATA_DIR=" + Quote(dir_.path()) + " ");
        ASSERT_EQ(g.status, 0) << g.err;
        EXPECT_NE(g.out.find("\"hero\":{\"x\":496,\"y\":256}"), std::string::npos) << g.out;
        EXPECT_NE(g.out.find("\"music_song\":5,"), std::string::npos) << g.out;
        EXPECT_NE(g.out.find("\"levels_cleared\":0"), std::string::npos) << g.out;
    }
}

TEST_F(LevelCheck, AWayThroughAMessageBlockWaitsForItsBoxAndPlaysBackInTheGame) {
    // A low corridor: the only way over the step bumps a message block of
    // the ceiling, and its box holds the hero until jump closes it.
    Rows& r = Level(3).rows;  // key 203: a hint level
    for (int row = 0; row <= 16; ++row) r[std::size_t(row)] = std::string(38, '1');
    r[17] = "11111111111111ccccccccc111111111111111";
    r[19][18] = '1';
    const std::string file = WriteFile();
    const ToolRun c = Exec(CHECKER, "--world 2 --level 3 --level-file " + Quote(file) + " --jobs 1 --replay " +
                                        Quote(KW_RUN_EXE));
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find("replayed"), std::string::npos) << c.out;
    const ToolRun s = Exec(CHECKER, "--solution 2 3 --level-file " + Quote(file));
    ASSERT_EQ(s.status, 0) << s.err;
    // The box's 38 frames are in the script but not in the time of play.
    EXPECT_NE(s.out.find("\n19 -\n1 J\n"), std::string::npos) << s.out;
    const auto frame_at = s.out.find("hero frame ");
    ASSERT_NE(frame_at, std::string::npos);
    const int script_frames = std::atoi(s.out.c_str() + frame_at + 11);
    const auto play_at = s.out.find(" s of play");
    ASSERT_NE(play_at, std::string::npos);
    const double play_seconds = std::atof(s.out.c_str() + s.out.rfind('(', play_at) + 1);
    EXPECT_NEAR(script_frames - 38, play_seconds * 61, 6.1) << s.out;
}

// A raised floor with a shaft one cell wide and ten deep between the start
// and the exit: a walker falls in, a jump clears it.
Rows ShaftRows(int depth) {
    Rows r;
    for (auto& row : r) row = std::string(38, '.');
    for (int row = 12; row <= 21; ++row) r[std::size_t(row)] = std::string(38, '1');
    r[11] = ".3..................................4.";
    for (int row = 12; row < 12 + depth; ++row) r[std::size_t(row)][20] = '.';
    return r;
}

struct TrapCase {
    const char* what;
    void (*build)(Rows&);
    const char* failure;  // nullptr: no trap
};

TEST_F(LevelCheck, APlaceTheHeroCanReachButNeverLeaveIsATrapUnlessHeDiesThere) {
    const TrapCase cases[] = {
        {"a shaft deeper than a jump", [](Rows& r) { r = ShaftRows(10); },
         "world 2 level 1: a trap at (21, 25): the hero gets there 3.1 s in, by way of (2, 15), (14, 15), (21, 25), "
         "and can reach neither the exit nor the secret portal from there, nor die"},
        {"the same shaft with acid at the bottom: he melts",
         [](Rows& r) {
             r = ShaftRows(10);
             r[20][20] = r[21][20] = 'S';
         },
         nullptr},
        {"a shaft three deep: he jumps out", [](Rows& r) { r = ShaftRows(3); }, nullptr},
        {"a pit left by a ledge he cannot climb back",
         [](Rows& r) {
             r[19][1] = r[19][36] = '.';
             for (int row = 13; row <= 19; ++row)
                 for (int col = 0; col <= 10; ++col) r[std::size_t(row)][std::size_t(col)] = '1';
             r[12][1] = '3';
             r[12][9] = '4';
         },
         "world 2 level 1: a trap at ("},
    };
    for (const TrapCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        Level(1).rows = PlainRows();
        tc.build(Level(1).rows);
        const ToolRun c = Check(W, 1);
        if (!tc.failure) {
            EXPECT_EQ(c.status, 0) << c.out;
            EXPECT_EQ(c.out.find("a trap"), std::string::npos) << c.out;
            continue;
        }
        EXPECT_EQ(c.status, 1) << c.out;
        EXPECT_NE(c.out.find(tc.failure), std::string::npos) << c.out;
    }

    // The way into the trap, played in the game, leaves the hero at the
    // bottom of the shaft (grid column 21, row 25) with the level not cleared.
    Level(1).rows = ShaftRows(10);
    const std::string file = WriteFile();
    const ToolRun s = Exec(CHECKER, "--solution 2 1 --trap --level-file " + Quote(file));
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("the trap at (21, 25) in hero frame "), std::string::npos) << s.out;
    std::ofstream(Path("trap.txt"), std::ios::binary) << s.out;
    const ToolRun g = Exec(KW_RUN_EXE,
                           "--null --world 2 --level 1 --level-file " + Quote(file) + " --input " +
                               Quote(Path("trap.txt")) + " --frames 700 --state",
                           "KW_DATA_DIR=" + Quote(dir_.path()) + " ");
    ASSERT_EQ(g.status, 0) << g.err;
    const auto at = g.out.find("\"hero\":{\"x\":");
    ASSERT_NE(at, std::string::npos) << g.out;
    const int x = std::atoi(g.out.c_str() + at + 12);
    EXPECT_EQ(x / 16, 21) << g.out;
    EXPECT_NE(g.out.find(",\"y\":400}"), std::string::npos) << g.out;
    EXPECT_NE(g.out.find("\"levels_cleared\":0"), std::string::npos) << g.out;

    // Without a trap there is no way into one to print.
    Level(1).rows = ShaftRows(3);
    EXPECT_EQ(Exec(CHECKER, "--solution 2 1 --trap --level-file " + Quote(WriteFile())).status, 1);
}

// Seconds of the "goal N s" figure of a level's line.
double GoalSeconds(const std::string& out) {
    const auto at = out.find(" goal ");
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 6);
}

TEST_F(LevelCheck, TheQuickestWayIsSearchedForAndNotTakenFromTheRichestWay) {
    // Ice ledges full of coins climb to an exit on a shelf; a way that
    // gathers them reaches every place later than one that only climbs, and
    // the richer way into a place pushes the quicker one out.
    Level(1).rows = {
        "......................................", "....................AAAAA.............",
        "............................AAA.......", "............................222.......",
        "....................AAAAA.............", "....................22222..AAAAAAAAA4.",
        "...................A.......11111111111", "..............AABAA........11111111111",
        "..............22222........11111111111", "............A..............11111111111",
        ".......AAAAA...............11111111111", ".......22222...............11111111111",
        "............A..............11111111111", "..............AAAAA........11111111111",
        "..............22222........11111111111", "............A..............1.........1",
        ".......AAAAA.................AAAAAAA.1", ".......22222.....................111.1",
        ".................................1.1.1", ".3......AAAA.AAAAA...........Q.AA1.AE1",
        "11111111111111111111111111111111111111", "11111111111111111111111111111111111111",
    };
    const ToolRun c = Check(W, 1);
    ASSERT_EQ(c.status, 0) << c.out;
    const double quickest = GoalSeconds(c.out);
    EXPECT_GT(quickest, 4.0) << c.out;
    EXPECT_LT(quickest, 5.5) << "the richest way's first arrivals took 7.2 s: " << c.out;
    // The quickest way plays back (the check replays every way it reports)
    // and is quicker than the way with the most points.
    const std::string file = WriteFile();
    const ToolRun fast = Exec(CHECKER, "--solution 2 1 --fastest --level-file " + Quote(file));
    const ToolRun rich = Exec(CHECKER, "--solution 2 1 --level-file " + Quote(file));
    ASSERT_EQ(fast.status, 0) << fast.err;
    ASSERT_EQ(rich.status, 0) << rich.err;
    auto frames = [](const std::string& s) { return std::atoi(s.c_str() + s.find("in hero frame ") + 14); };
    EXPECT_LT(frames(fast.out), frames(rich.out)) << fast.out << rich.out;
    EXPECT_NEAR(frames(fast.out), quickest * 61, 6.1) << fast.out;
}

TEST_F(LevelCheck, ALossNoWayAvoidsIsReportedAndMustBeAnnouncedByTheHint) {
    // A low cave: fire from floor to ceiling on the only way, paid for by the
    // coins before it.
    auto cave = [](Rows& r) {
        r[15] = std::string(38, '1');
        for (int row = 16; row <= 19; ++row) r[std::size_t(row)][24] = 'Q';
        for (int col = 6; col <= 9; ++col) r[19][std::size_t(col)] = 'A';
    };
    cave(Level(1).rows);
    ToolRun c = Check(W, 1);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("loses at least 200"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("world 2 level 1: every way to the exit loses at least 200 points and no hint of the level "
                         "announces it"),
              std::string::npos)
        << c.out;

    // The fire on the floor only, under an open sky: a jump clears it, and
    // no loss is forced, though the way with the most points may take it.
    Level(1).rows = PlainRows();
    Level(1).rows[19][24] = 'Q';
    for (int col = 6; col <= 9; ++col) Level(1).rows[19][std::size_t(col)] = 'A';
    c = Check(W, 1);
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out.find("loses at least"), std::string::npos) << c.out;

    // The last level of the coral world tells of its toll: the loss is
    // listed, not a failure.
    Rows& r = Level(10).rows;
    cave(r);
    r[17][3] = 'c';  // its hint, reached from the floor
    c = Check(14, 10);
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find("loses at least 200"), std::string::npos) << c.out;
}

TEST_F(LevelCheck, TheReportTellsEachLevelsShapeTimeLimitAndLosses) {
    // Level 1 climbs to an exit above the start; level 4 runs right, climbs
    // and comes back left above the start: the others run left to right.
    Rows& up = Level(1).rows;
    up[19][36] = '.';
    up[16].replace(6, 4, "1111");
    up[13].replace(1, 4, "1111");
    up[10].replace(6, 4, "1111");
    up[9][8] = '4';
    Rows& loop = Level(4).rows;
    loop[19][36] = '.';
    loop[16].replace(26, 3, "111");
    loop[13].replace(31, 3, "111");
    loop[10].replace(26, 3, "111");
    loop[7].replace(2, 26, std::string(26, '1'));
    loop[6][3] = '4';
    Level(3).rows[17][10] = 'c';  // the hint levels need their message blocks
    Level(5).rows[17][10] = 'c';
    Level(6).rows[17][10] = 'c';
    Level(9).rows[17][10] = 'c';
    // Four walks of a minute: the limits sorted are 13.3 four times, 19.9,
    // 33.3 four times and 106.4, and the median lies between 19.9 and 33.3.
    for (int l : {7, 8, 9, 10}) Level(l).score_time = "0000100060";
    const ToolRun c = Exec(CHECKER, "--world 2 --report --level-file " + Quote(WriteFile()));
    // The plain levels fall far short of the world's records: that failure
    // is expected here, the table is what is looked at.
    EXPECT_NE(c.out.find("time  fastest  careful  limit   loss  shape"), std::string::npos) << c.out;
    auto row = [&](int level) {
        const std::string head = "\n" + std::string(level < 10 ? "      " : "     ") + std::to_string(level) + " FIXTURE";
        const auto at = c.out.find(head);
        return at == std::string::npos ? std::string() : c.out.substr(at + 1, c.out.find('\n', at + 1) - at - 1);
    };
    EXPECT_NE(row(1).find(" up "), std::string::npos) << c.out;
    EXPECT_NE(row(4).find(" up+loop "), std::string::npos) << c.out;
    EXPECT_NE(row(2).find(" right "), std::string::npos) << c.out;
    // A walk of 4.5 s in a level of 150 s: the limit is 33 times the careful way.
    EXPECT_NE(row(2).find(" 150    4.5 s    4.5 s  33.3x      0  right "), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("  left to right: 8 of 10; time limit / careful way: 13.3x to 106.4x (median 26.6x)\n"),
              std::string::npos)
        << c.out;
    EXPECT_NE(c.out.find("  unavoidable losses: none\n"), std::string::npos) << c.out;
}

TEST_F(LevelCheck, TheSecretRoomNeedsItsExitAndMessageBlock) {
    EXPECT_EQ(Check(W, 11).status, 0);
    Level(11).rows[19][36] = '.';
    const ToolRun c = Check(W, 11);
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.out.find("world 2 secret room: has no exit"), std::string::npos) << c.out;
}

struct RuleCase {
    const char* what;
    int world, level;
    void (*edit)(FixtureLevel&);
    const char* message;
};

TEST_F(LevelCheck, LayoutRules) {
    const RuleCase cases[] = {
        {"two starts", 2, 1, [](FixtureLevel& l) { l.rows[19][5] = '3'; }, "has 2 start cells"},
        {"no exit", 2, 1, [](FixtureLevel& l) { l.rows[19][36] = '.'; }, "has no exit \"4\""},
        {"start score", 2, 1, [](FixtureLevel& l) { l.score_time = "0000200150"; }, "the start score is 200"},
        {"power item off level 10", 2, 1, [](FixtureLevel& l) { l.rows[19][20] = 'I'; }, "only level 10 of worlds 1-14"},
        {"level 10 without power item", 2, 10, [](FixtureLevel& l) { l.rows[19][36] = '4'; }, "has no power item"},
        {"secret block on level 10", 2, 10, [](FixtureLevel& l) { l.rows[17][20] = 'd'; }, "level 10 may not"},
        {"message without a hint", 2, 1, [](FixtureLevel& l) { l.rows[17][10] = 'c'; }, "is not a hint key"},
        {"hint without a message", 2, 3, [](FixtureLevel&) {}, "has no message block \"c\"; its hint (key 203)"},
        {"secret block without a tell", 2, 1, [](FixtureLevel& l) { l.rows[15][20] = 'd'; },
         "the hidden secret block at (21, 19) has no tell"},
        {"secret room with a secret block", 2, 11, [](FixtureLevel& l) { l.rows[17][20] = 'd'; },
         "a secret room has none"},
        {"secret room without its message", 2, 11, [](FixtureLevel& l) { l.rows[17][10] = '.'; },
         "a secret room has one"},
        {"unknown tile", 2, 1, [](FixtureLevel& l) { l.rows[10][10] = 'z'; }, "unknown tile character 'z' at (11, 14)"},
        {"arena start near the boss", 15, 10,
         [](FixtureLevel& l) {
             l.rows[19][1] = '.';
             l.rows[12] = "...............111111.................";
             l.rows[12].resize(38);
             l.rows[11][19] = '3';
         },
         "too close to the boss's place"},
        {"arena side lane wall", 15, 10, [](FixtureLevel& l) { l.rows[10][4] = '1'; }, "side lanes"},
        {"arena wall off the rebuild", 15, 10, [](FixtureLevel& l) { l.rows[10][1] = '1'; },
         "where the after-boss rebuild does not overwrite it"},
    };
    for (const RuleCase& rc : cases) {
        SCOPED_TRACE(rc.what);
        for (auto& l : levels_) l.rows = PlainRows();
        levels_[10].rows = RoomRows();
        levels_[9].rows[19][36] = 'I';
        if (rc.world == 15) levels_[9].rows[19][36] = '.';
        rc.edit(Level(rc.level));
        const ToolRun c = Check(rc.world, rc.level, "--max-places 200000");
        EXPECT_EQ(c.status, 1) << c.out;
        EXPECT_NE(c.out.find(rc.message), std::string::npos) << c.out;
    }
}

TEST_F(LevelCheck, TheBossArenaNeedsEveryOpenCellInReach) {
    // A floor only: the sky above is out of reach.
    Rows& r = Level(10).rows;
    r[19][36] = '.';
    ToolRun c = Check(15, 10);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("open cells of the boss arena cannot be reached"), std::string::npos) << c.out;

    // Platforms up to the ceiling, through gaps in the middle; mid-height
    // walls only where the rebuild overwrites them, the side lanes free.
    auto platform = [&](int row, int first, int last, int gap_first, int gap_last, char tile) {
        for (int col = first; col <= last; ++col)
            if (col < gap_first || col > gap_last) r[std::size_t(row)][std::size_t(col)] = tile;
    };
    platform(16, 9, 28, 99, 99, '1');
    platform(12, 7, 30, 17, 20, '1');
    platform(8, 6, 31, 17, 20, '1');
    platform(4, 2, 35, 16, 21, '1');
    c = Check(15, 10);
    EXPECT_EQ(c.status, 0) << c.out;
    // The same top platform of glass: a blast can take it, and with it the
    // way to the cells under the ceiling.
    platform(4, 2, 35, 16, 21, '2');
    c = Check(15, 10);
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("without its glass (blasts shatter it)"), std::string::npos) << c.out;
}

TEST_F(LevelCheck, BadOptionsAreRefused) {
    EXPECT_EQ(Exec(CHECKER, "--world 16").status, 2);
    EXPECT_EQ(Exec(CHECKER, "--level 3").status, 2);
    EXPECT_EQ(Exec(CHECKER, "--solution 3").status, 2);
    EXPECT_EQ(Exec(CHECKER, "--world 3 --secret").status, 2);
    EXPECT_EQ(Exec(CHECKER, "--world 1 --level-file " + Quote(Path("missing.kwl"))).status, 2);
    EXPECT_EQ(Exec(CHECKER, "--frobnicate").status, 2);
}

TEST_F(LevelCheck, ALevelFileThatIsNotOneIsReported) {
    std::ofstream(Path("bad.kwl"), std::ios::binary) << "hello\r\n";
    const ToolRun c = Exec(CHECKER, "--world 2 --level 1 --level-file " + Quote(Path("bad.kwl")));
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.out.find("is not a level file of the game"), std::string::npos) << c.out;
}

}  // namespace
