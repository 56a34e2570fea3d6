// The retry rules of a world run and the record check that promotes a save
// file once every world's records beat the defaults.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/dispatcher.h"
#include "core/progress.h"
#include "play/records.h"

namespace {

class Records : public ::testing::Test {
protected:
    void SetUp() override {
        kw::ResetGameState();
        kw::SetDefaultRecords();
    }
    void TearDown() override {
        kw::ResetGameState();
    }
    // Both records of world index i raised above the defaults.
    static void Beat(int i, bool score = true, bool total = true) {
        if (score) kw::best_scores[i] = kw::default_best_scores[i] + 1;
        if (total) kw::best_totals[i] = kw::default_best_totals[i] + 1;
    }
};

TEST_F(Records, ARetryStartsWithThreeQuartersRoundedUpToFiveAndAtLeastAHundred) {
    const struct {
        int start, retry;
    } cases[] = {
        {0, 100}, {100, 100}, {133, 100}, {134, 105}, {1000, 750}, {1010, 760}, {1005, 755},
        {9999995, 7500000},  // 7499996.25 rounded up to the next multiple of 5
    };
    for (const auto& c : cases) {
        kw::start_score = c.start;
        EXPECT_EQ(kw::RetryScore(), c.retry) << "start " << c.start;
    }
}

TEST_F(Records, CountBeatenRecordsLooksAtTheClearedWorldsAndTheNextOne) {
    kw::worlds_cleared = 2;
    Beat(0);               // 2
    Beat(1, true, false);  // 1
    Beat(2, false, true);  // 1 (the next world)
    Beat(3);               // beyond: not counted
    EXPECT_EQ(kw::CountBeatenRecords(), 4);
    kw::best_scores[1] = kw::default_best_scores[1];  // equal is not beaten
    EXPECT_EQ(kw::CountBeatenRecords(), 3);
    for (int cleared : {15, 16}) {
        kw::worlds_cleared = cleared;
        EXPECT_EQ(kw::CountBeatenRecords(), 0) << cleared;
    }
}

TEST_F(Records, RetriesOfAWorldRunFollowTheRecordsOfTheWorldsBefore) {
    const struct {
        int world, beaten, retries;
    } cases[] = {
        {1, 0, 3}, {1, 2, 3},                       // world 1 always 3
        {2, 0, 1}, {2, 1, 1}, {2, 2, 3},            // trunc(0), trunc(1.5), trunc(3)
        {5, 8, 3}, {5, 7, 2}, {5, 6, 1}, {5, 0, 1},  // 3 (c - 3) / 5
        {15, 28, 3}, {15, 27, 2}, {15, 22, 1},
    };
    for (const auto& c : cases) {
        kw::SetDefaultRecords();
        kw::worlds_cleared = c.world - 1;
        kw::current_world = c.world;
        for (int n = 0; n < c.beaten; ++n) Beat(n / 2, n % 2 == 0, n % 2 == 1);
        kw::retries = -7;
        kw::ComputeRetries();
        EXPECT_EQ(kw::retries, c.retries) << "world " << c.world << " with " << c.beaten << " records";
    }
}

TEST_F(Records, TheRecordCheckPromotesOnlyWithFifteenWorldsAndEveryRecordAboveItsDefault) {
    kw::worlds_cleared = 15;
    for (int i = 0; i < 15; ++i) Beat(i);
    kw::frame_number = 9;

    // One best score equal to its default: nothing happens.
    kw::best_scores[7] = kw::default_best_scores[7];
    EXPECT_EQ(kw::CheckScoreMaster(), 0);
    EXPECT_EQ(kw::worlds_cleared, 15);
    EXPECT_EQ(kw::frame_number, 9);
    Beat(7);
    // The classic sets' scores are not looked at.
    kw::best_scores[15] = kw::best_scores[16] = 0;

    kw::worlds_cleared = 14;
    EXPECT_EQ(kw::CheckScoreMaster(), 0);
    kw::worlds_cleared = 15;
    EXPECT_EQ(kw::CheckScoreMaster(), 1);
    EXPECT_EQ(kw::worlds_cleared, 16);
    EXPECT_EQ(kw::return_frame, 9);
    EXPECT_EQ(kw::frame_number, 13);
    // Once promoted it never fires again.
    kw::frame_number = 6;
    EXPECT_EQ(kw::CheckScoreMaster(), 0);
    EXPECT_EQ(kw::frame_number, 6);
}

}  // namespace

// A file that beats every default by one point is promoted; one that misses
// any single record by that one point is not.
TEST(RecordCheck, OnePointShortOfAnyRecordKeepsTheFileFromTheTopRank) {
    for (int world = 0; world < 15; ++world)
        for (bool total : {false, true}) {
            kw::ResetGameState();
            kw::SetDefaultRecords();
            kw::worlds_cleared = 15;
            kw::frame_number = 9;
            for (int i = 0; i < 15; ++i) {
                kw::best_scores[i] = kw::default_best_scores[i] + 1;
                kw::best_totals[i] = kw::default_best_totals[i] + 1;
            }
            (total ? kw::best_totals : kw::best_scores)[world] -= 1;
            EXPECT_EQ(kw::CheckScoreMaster(), 0) << "world " << world + 1 << (total ? " total" : " score");
            EXPECT_EQ(kw::worlds_cleared, 15);
            EXPECT_EQ(kw::frame_number, 9);
            (total ? kw::best_totals : kw::best_scores)[world] += 1;
            EXPECT_EQ(kw::CheckScoreMaster(), 1);
            EXPECT_EQ(kw::frame_number, 13);
            EXPECT_EQ(kw::return_frame, 9);
        }
    kw::ResetGameState();
}
