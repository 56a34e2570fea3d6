// A save that is killed at any moment leaves the old "saved.dat" or the new
// one, whole: a child process writes saves in a loop and is killed at a
// random moment, again and again; every time, the file that remains reads
// as valid and holds one of the states that were written.
//
// KW_SAVE_KILL_ROUNDS sets the number of kills (scripts/save_kill_bench.sh
// runs many more than the suite's own).
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "app/startup.h"
#include "core/progress.h"
#include "platform/system.h"
#include "screens/savefile.h"
#include "support/temp_dir.h"

namespace {

int Rounds() {
    const char* v = std::getenv("KW_SAVE_KILL_ROUNDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 240;
}

// The state of write number k: the name tells which write it was, and the
// records follow from it, so a torn mix of two writes would show.
void StateOfWrite(int k) {
    kw::player_name = "WRITE " + std::to_string(k);
    kw::worlds_cleared = k % 16;
    for (int w = 0; w < 17; ++w) kw::best_scores[w] = k * 17 + w;
    for (int w = 0; w < 15; ++w) {
        kw::best_totals[w] = k * 15 + w;
        kw::best_score_levels[w] = k % 10;
        for (int l = 0; l < 10; ++l) {
            kw::level_scores[w][l] = k + w * 10 + l;
            kw::level_names[w][l] = "LEVEL " + std::to_string(k);
        }
    }
}

bool HoldsAWrite(const kw::SaveTables& t, int slot) {
    const std::string& name = t.names[slot];
    if (name.rfind("WRITE ", 0) != 0) return false;
    const int k = std::atoi(name.c_str() + 6);
    if (t.highest_worlds[slot] != k % 16) return false;
    for (int w = 0; w < 17; ++w)
        if (t.best_scores[slot][w] != k * 17 + w) return false;
    for (int w = 0; w < 15; ++w)
        for (int l = 0; l < 10; ++l)
            if (t.level_scores[slot][w][l] != k + w * 10 + l || t.level_names[slot][w][l] != "LEVEL " + std::to_string(k))
                return false;
    return true;
}

TEST(SaveFileKill, AKilledWriteLeavesAWholeFile) {
    kwtest::TempDir dir;
    const std::string old_dir = plat::DataDir();
    plat::SetDataDir(dir.path());
    xmlInitParser();
    kw::ResetGameState();
    // Slot 1 holds a file that no write touches; slot 2 is rewritten.
    kw::player_name = "KEEP";
    kw::file_slot = 0;
    ASSERT_EQ(kw::WriteSaveFile(), 1);
    kw::file_slot = 1;
    StateOfWrite(0);
    ASSERT_EQ(kw::WriteSaveFile(), 1);

    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> wait_us(0, 4000);
    const int rounds = Rounds();
    int write_base = 1;
    int torn = 0, missing = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int k = write_base;; ++k) {
                StateOfWrite(k);
                kw::WriteSaveFile();
            }
        }
        ::usleep(useconds_t(wait_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Each round writes numbers of its own, kept where the records
        // computed from them (17 times the number) stay within an int.
        write_base = 1 + (round + 1) % 100 * 1000000;

        auto t = std::make_unique<kw::SaveTables>();
        const int ok = kw::ReadSaveFile(t->names, t->highest_worlds, t->level_scores, t->level_names, t->best_scores,
                                        t->best_score_levels, t->best_totals);
        if (ok == 0) {
            ++torn;
            continue;
        }
        if (t->names[0] != "KEEP") ++torn;
        if (!HoldsAWrite(*t, 1)) ++missing;
    }
    EXPECT_EQ(torn, 0) << "of " << rounds << " kills";
    EXPECT_EQ(missing, 0) << "of " << rounds << " kills";
    RecordProperty("kills", rounds);
    plat::SetDataDir(old_dir);
    kw::ResetGameState();
}

}  // namespace
