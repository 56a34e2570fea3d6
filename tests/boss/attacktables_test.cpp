// The Vazeveraz's weighted tables over the fight, drawn many times against
// their weights, and the counter arithmetic of its attacks.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "boss/attacktables.h"
#include "core/power.h"
#include "platform/system.h"

namespace {

// The tables as they stand after the given number of hits.
kw::AttackTables After(int hits) {
    // Each call makes only the change for its own hit, so the hits must be applied in order from
    // 1. After(0) is the table a fight starts with.
    kw::AttackTables t;
    for (int h = 1; h <= hits; ++h) kw::ChangeTablesForHit(t, h);
    return t;
}

// Pearson's statistic of `draws` picks from the weights; zero weights must
// never be drawn.
double ChiSquare(const std::vector<int>& weights, int draws, int& zero_drawn, int& cells) {
    std::vector<int> seen(weights.size(), 0);
    for (int i = 0; i < draws; ++i) {
        const int k = kw::WeightedPick(weights);
        EXPECT_GE(k, 0);
        // EXPECT_GE reports a negative pick but does not stop the test, so the index is guarded
        // here as well.
        if (k >= 0) ++seen[std::size_t(k)];
    }
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    double chi = 0;
    zero_drawn = 0;
    cells = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // A weight of 0 has an expected count of 0, which would be a division by zero below. Such
        // entries are counted apart and left out of cells.
        if (weights[i] == 0) {
            zero_drawn += seen[i];
            continue;
        }
        // With the weights {0, 1, 1} and 30000 draws, each of the last two entries is expected
        // 15000 times.
        const double expect = draws * weights[i] / total;
        chi += (seen[i] - expect) * (seen[i] - expect) / expect;
        ++cells;
    }
    return chi;
}

// The 99.9 % point of the chi-square distribution for 1..5 degrees of
// freedom: a fair draw exceeds it once in a thousand runs.
double Bound(int dof) {
    // Indexed by the degrees of freedom, with a filler at 0, so a table may have at most six
    // nonzero weights.
    static const double q[] = {0, 10.83, 13.82, 16.27, 18.47, 20.52};
    return q[dof];
}

TEST(BossTables, EveryStageOfTheFightDrawsItsAttacksByTheirWeights) {
    // The fixed seed repeats the same draws in every run, so the rare unlucky result can't come
    // and go.
    plat::SeedRnd(2027);
    for (int hits : {0, 3, 5, 8, 10, 17}) {
        const kw::AttackTables t = After(hits);
        for (const auto* table : {&t.p_status, &t.p_1x, &t.p_2x}) {
            int zero_drawn = 0, cells = 0;
            const double chi = ChiSquare(*table, 30000, zero_drawn, cells);
            EXPECT_EQ(zero_drawn, 0) << "after " << hits << " hits a weight of 0 was drawn";
            // With a single nonzero weight the pick is certain: the statistic would be 0 and so
            // would the bound, and "less than" would fail.
            if (cells > 1) {
                EXPECT_LT(chi, Bound(cells - 1)) << "after " << hits << " hits";
            }
        }
    }
}

TEST(BossTables, TheFightGrowsHarderInSteps) {
    // At first only flank and centre, with attacks 10..13 and 20..22.
    EXPECT_EQ(After(0).p_status, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(After(2).p_2x.size(), 3u) << "no bombs yet";
    // Entry k of this table stands for attack 20 + k, and entry k of p_1x for attack 10 + k. A
    // size of 4 therefore means that attack 23 exists.
    EXPECT_EQ(After(3).p_2x.size(), 4u) << "the bomb attack 23 joins at hit 3";
    EXPECT_EQ(After(5).p_2x.size(), 5u) << "the bomb rain 24 at hit 5";
    EXPECT_EQ(After(7).p_status.size(), 3u);
    // The size is asserted first because the next line reads entry 4.
    ASSERT_EQ(After(8).p_status.size(), 5u);
    EXPECT_EQ(After(8).p_status[4], 1) << "the edge state with its meteors at hit 8";
    EXPECT_EQ(After(8).p_1x[4], 1) << "and the aimed burst 14";
    EXPECT_EQ(After(8).p_2x[0], 1) << "hit 8 changes only the first entry of the centre table";
    EXPECT_EQ(After(8).p_2x[4], 2);
    EXPECT_EQ(After(10).p_status[5], 1) << "the flood sweep at hit 10";
    EXPECT_EQ(After(10).p_2x[0], 0) << "no more rings from the centre";
    const kw::AttackTables late = After(17);
    EXPECT_GT(late.p_status[4] + late.p_status[5], late.p_status[1] + late.p_status[2]) << "edges and floods dominate";
    // Shots of the fan fall 10 counts apart at the start of the fight, so 6 brings them closer
    // together.
    EXPECT_EQ(late.CF_INT, 6);
    EXPECT_EQ(late.cf_f, 29);
    EXPECT_EQ(late.ack_21_int, 3);
    EXPECT_EQ(late.FBS_F, 5);
    EXPECT_EQ(late.random_fire_freq, 45);
}

TEST(BossAttackTiming, TheFanFiresItsShotsFromTheFirstIntervalToTheRest) {
    const kw::AttackTables t;
    // The counter runs down from 110: one interval of 10 passes before the first shot at 100, and
    // the last of the eight comes at 30, where the rest begins.
    const int start = kw::AttackCounterFor(10, t, 0);
    EXPECT_EQ(start, 110);
    std::vector<int> firing, spreads;
    // The first test sees the counter one below its start (the arrival
    // frame counts it down once).
    for (int c = start - 1; c >= 0; --c)
        if (kw::FireAttack(c, t.CF_INT, kw::ATTACK_REST)) {
            firing.push_back(c);
            // FanShot turns the counter into a shot number, 100 into 0 and 30 into 7, and
            // FanSpread turns that into the width of the fan.
            spreads.push_back(kw::FanSpread(10, kw::FanShot(c, t)));
        }
    EXPECT_EQ(firing, (std::vector<int>{100, 90, 80, 70, 60, 50, 40, 30}));
    EXPECT_EQ(spreads, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(BossAttackTiming, FansWidenAndNarrowEveryFourteenShots) {
    std::vector<int> widening, narrowing;
    // 29 shots cover two full waves of 14 and the first shot of a third: for attack 10 the spread
    // climbs to 7 at shot 7 and is back at 0 at shots 14 and 28.
    for (int j = 0; j < 29; ++j) {
        widening.push_back(kw::FanSpread(10, j));
        narrowing.push_back(kw::FanSpread(11, j));
    }
    const std::vector<int> w = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(widening, w);
    // Attack 11 runs the same wave upside down, from 7 to 0 and back to 7.
    EXPECT_EQ(narrowing[0], 7);
    EXPECT_EQ(narrowing[7], 0);
    EXPECT_EQ(narrowing[14], 7);
}

TEST(BossAttackTiming, MeteorsAndVolleysHaveTheirCounts) {
    const kw::AttackTables t;
    // The last argument selects the side the meteors come from. One meteor fewer shortens the
    // counter by 20, from 180 to 160.
    EXPECT_EQ(kw::AttackCounterFor(30, t, 0), 180) << "six meteors from the top";
    EXPECT_EQ(kw::AttackCounterFor(30, t, 3), 160) << "five from the left";
    EXPECT_EQ(kw::AttackCounterFor(31, t, 2), 320);
    for (int s : {12, 13, 20}) {
        int shots = 0;
        // Starts at 39, one below the counter's start of 40. The multiples of 10 on the way are
        // 30, 20, 10 and 0, but those below 30 fall into the rest and fire nothing.
        for (int c = 39; c >= 0; --c) shots += kw::FireAttack(c, 10, kw::ATTACK_REST);
        EXPECT_EQ(kw::AttackCounterFor(s, t, 0), 40);
        EXPECT_EQ(shots, 1) << "one volley, at 30";
    }
    int bombs = 0;
    // One bomb falls every fourth count until the rest is reached.
    for (int c = kw::AttackCounterFor(24, t, 0) - 1; c >= 0; --c) bombs += kw::FireAttack(c, 4, kw::ATTACK_REST);
    EXPECT_EQ(bombs, 30) << "the bomb rain";
    // The interval is used as a divisor, so 0 has to be turned away before the arithmetic.
    EXPECT_FALSE(kw::FireAttack(0, 0, 2)) << "no interval, no shot (and no division by zero)";
}

}  // namespace
