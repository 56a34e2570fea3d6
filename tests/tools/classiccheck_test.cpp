// kipwren-classiccheck on fixture level files: a level that cannot be
// cleared, a secret door out of reach, a walker's path through a wall and a
// record out of reach are each reported with the level; good levels pass.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// KW_BINARY_DIR is a macro set by the build, so the tests run the checker found in that build tree
// as a separate process.
const std::string CHECK = std::string(KW_BINARY_DIR) + "/tools/classiccheck/kipwren-classiccheck";

// A level file in which the checker finds nothing wrong. A test either uses it as built or spoils
// a few cells and expects the matching complaint.
struct Fixture {
    // 22 levels of 24 rows by 40 columns, one byte per cell: 22 * 960 = 21120.
    std::vector<unsigned char> bytes = std::vector<unsigned char>(21120, 0);
    Fixture() {
        for (int n = 0; n < 22; ++n) {
            for (int k = 0; k < 960; ++k) {
                const int c = k % 40, r = k / 40;
                Set(n, c, r, (r == 0 || r == 23 || c == 0 || c == 39) ? 0x03 : 0x00);
            }
            // Level 0 is the walker's. Its cells are the first 960 bytes, so k serves as an index
            // without a level offset.
            if (n == 0) {
                // Coins everywhere for the walker to pick up.
                for (int k = 0; k < 960; ++k)
                    if (bytes[std::size_t(k)] == 0x00) bytes[std::size_t(k)] = 0x01;
                // This must follow the coin fill, which would otherwise be free to claim the cell.
                Set(0, 4, 8, 0x04);
            } else {
                // The start cell stands on the bottom frame row, 23. The ledges below go from
                // columns 5-7 in row 19 to columns 29-31 in row 3.
                Set(n, 2, 22, 0x04);
                // A stair of ledges up to the top line.
                for (int step = 0; step < 5; ++step)
                    for (int c = 0; c < 3; ++c) Set(n, 5 + step * 6 + c, 19 - step * 4, 0x03);
            }
        }
        // Points enough to beat the record, and a secret door, in level 3.
        for (int c = 1; c <= 38; ++c) Set(3, c, 22, c == 2 ? 0x04 : 0x12);
        Set(3, 10, 19, 0x14);
    }
    // Nothing checks the ranges: column 40 would land in column 0 of the next row. Set(3, 10, 19,
    // b) writes byte 2880 + 760 + 10 = 3650.
    void Set(int level, int column, int row, unsigned char b) { bytes[std::size_t(level * 960 + row * 40 + column)] = b; }
    // The stream is a temporary, so it is flushed and closed before the path is returned and
    // another process reads the file. The name is fixed: a second Write into the same directory
    // replaces the first.
    std::string Write(const kwtest::TempDir& dir) const {
        const std::string path = dir.path() + "/fixture.dat";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 21120);
        return path;
    }
};

struct CheckRun {
    int status = -1;
    std::string out;
};

// The arguments go to the shell as they are, so callers quote their own paths.
CheckRun Check(const std::string& args) {
    kwtest::TempDir dir;
    const std::string out = dir.path() + "/out.txt";
    // Standard output is redirected first and standard error then joined to it, so messages from
    // both end up in the one file.
    const int raw = std::system(("'" + CHECK + "' " + args + " >'" + out + "' 2>&1").c_str());
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    // std::system gives a wait status, not an exit code. A run that did not exit normally becomes
    // -1, which no test expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
}

TEST(ClassicCheck, AFixtureThatCanBeClearedPasses) {
    kwtest::TempDir dir;
    const Fixture f;
    // No --level is given, so the whole file is checked. The two phrases looked for below depend
    // on the points and the door put into level 3.
    const CheckRun r = Check("--version 1 --level-file '" + f.Write(dir) + "' --report");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("beaten by"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("door in"), std::string::npos) << r.out;
}

TEST(ClassicCheck, EveryKindOfFaultIsReportedWithItsLevel) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> spoil;
        const char* message;
        const char* level;  // only this level is checked ("" all)
    };
    // The frame closes columns 0 and 39, so walls in columns 1 to 38 of row 15 cut level 7 in two
    // above its start in row 22. In level 8 the hazard fills the gap under a wall five cells high,
    // right beside the start.
    const Case cases[] = {
        {"a level walled in", [](Fixture& f) { for (int c = 1; c <= 38; ++c) f.Set(7, c, 15, 0x03); },
         "FAIL level 7: the top line cannot be reached", "7"},
        {"a hazard that cannot be avoided", [](Fixture& f) { f.Set(8, 3, 22, 0x07); f.Set(8, 3, 21, 0x03); f.Set(8, 3, 20, 0x03); f.Set(8, 3, 19, 0x03); f.Set(8, 3, 18, 0x03); f.Set(8, 3, 17, 0x03); },
         "FAIL level 8: the top line cannot be reached with the score above 0", "8"},
        {"a secret block out of reach", [](Fixture& f) { f.Set(3, 10, 19, 0x00); f.Set(3, 30, 2, 0x14); f.Set(3, 30, 3, 0x03); },
         "FAIL level 3: the secret door cannot be reached", "3"},
        {"two start cells", [](Fixture& f) { f.Set(9, 20, 22, 0x04); }, "FAIL level 9: 2 start cells", "9"},
        {"a hole in the frame", [](Fixture& f) { f.Set(10, 39, 5, 0x00); }, "FAIL level 10: row 5 column 39 of the frame",
         "10"},
        {"a wall on the walker's path", [](Fixture& f) { f.Set(0, 5, 7, 0x03); f.Set(0, 4, 9, 0x0A); },
         "FAIL attract: the walker's path crosses the block", "0"},
        {"a record out of reach", [](Fixture& f) { for (int c = 1; c <= 38; ++c) f.Set(3, c, 22, c == 2 ? 0x04 : 0x00); },
         "FAIL the run does not beat the default record", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kwtest::TempDir dir;
        // A fresh fixture per case, so that one case's damage cannot cause another's message.
        Fixture f;
        c.spoil(f);
        // The record is judged on the run as a whole, so its case has an empty level and the
        // option is left out; "7" becomes " --level 7".
        const std::string only = *c.level ? std::string(" --level ") + c.level : std::string();
        const CheckRun r = Check("--version 1 --level-file '" + f.Write(dir) + "' --report --jobs 4" + only);
        // Status 1 means a fault in the levels. A refused command line gives 2, so a mistyped
        // option here cannot pass for a found fault.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(ClassicCheck, BadOptionsAreRefused) {
    EXPECT_EQ(Check("--version 3").status, 2);
    EXPECT_EQ(Check("--level-file x.dat").status, 2);
    EXPECT_EQ(Check("--secret").status, 2);
    EXPECT_EQ(Check("--run 1 --level 4").status, 2);
}

}  // namespace
