// The fight's geometry: compass bearings, the flank points and their bounds,
// and the boss's body as ellipses per pose.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "boss/bossmath.h"

namespace {

TEST(BossBearings, PointTheCompassWayWithUpZeroAndClockwiseGrowing) {
    struct {
        float dx, dy, bearing;
    } cases[] = {{0, -10, 0}, {10, 0, 90}, {0, 10, 180}, {-10, 0, -90}, {5, -5, 45}, {5, 5, 135}, {-5, 5, -135},
                 {-5, -5, -45}};
    for (const auto& c : cases) EXPECT_NEAR(kw::GetBearings(100, 100, 100 + c.dx, 100 + c.dy), c.bearing, 1e-3) << c.dx << "," << c.dy;
}

TEST(BossBearings, CoincidentPointsGiveZeroNotANumber) {
    EXPECT_EQ(kw::GetBearings(320, 240, 320, 240), 0.0f);
    EXPECT_FALSE(std::isnan(kw::GetBearings(0, 0, 0, 0)));
}

TEST(BossBearings, AgreeWithTheArcTangentAndStayInTheirRange) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-400, 400);
    for (int i = 0; i < 2000; ++i) {
        const float x1 = d(gen), y1 = d(gen), x2 = d(gen), y2 = d(gen);
        const float b = kw::GetBearings(x1, y1, x2, y2);
        const double expect = std::atan2(double(x2) - x1, double(y1) - y2) * 180.0 / 3.14159265358979323846;
        EXPECT_NEAR(b, expect, 0.05);
        EXPECT_GT(b, -180.0f);
        EXPECT_LE(b, 180.0f);
    }
}

TEST(BossFlank, SidesOffThePlayfieldAreOutAndTheNearestOtherWins) {
    // The hero in the top-left corner: above him and to his left are out.
    EXPECT_TRUE(kw::SideOutOfBounds(0, 40, 100));
    EXPECT_TRUE(kw::SideOutOfBounds(3, 40, 100));
    EXPECT_FALSE(kw::SideOutOfBounds(1, 40, 100));
    EXPECT_FALSE(kw::SideOutOfBounds(2, 40, 100));
    EXPECT_FALSE(kw::SideOutOfBounds(7, 40, 100)) << "a side outside 0..3 is never out";
    EXPECT_EQ(kw::FindShortestPath(300, 110, 40, 100), 1) << "the boss to his right";
    EXPECT_EQ(kw::FindShortestPath(40, 300, 40, 100), 2) << "the boss below him";
    // A tie goes to the first side in the order 0, 1, 2, 3.
    EXPECT_EQ(kw::FindShortestPath(320, 240, 320, 240), 0);
    int x = 0, y = 0;
    kw::FlankPoint(3, 320, 240, x, y);
    EXPECT_EQ(x, 192);
    EXPECT_EQ(y, 240);
}

TEST(BossBody, TouchesOnTheEllipsesOfItsPoseAndRisesWithTheWings) {
    // The front pose: (0, 31) 32 x 51 and (0, -18) 48 x 34; bob 3 at the
    // start of the wing beat.
    const int up = 0;       // anim_counter 0: bob 3
    const int level = 150;  // anim_counter 150: bob 0
    EXPECT_TRUE(kw::TouchesBody(0, -1, level, 320, 240, 320, 240 + 31 + 51)) << "exactly on the edge touches";
    EXPECT_FALSE(kw::TouchesBody(0, -1, level, 320, 240, 320, 240 + 31 + 52));
    EXPECT_FALSE(kw::TouchesBody(0, -1, up, 320, 240, 320, 240 + 31 + 51)) << "raised by three with the wings up";
    EXPECT_TRUE(kw::TouchesBody(0, -1, level, 320, 240, 320 + 48, 240 - 18));
    // Side poses: facing left reaches forward and down with its claws.
    EXPECT_TRUE(kw::TouchesBody(10, 1, level, 320, 240, 320 - 11 - 20, 240 + 46));
    EXPECT_FALSE(kw::TouchesBody(10, 3, level, 320, 240, 320 - 11 - 20, 240 + 46)) << "mirrored when facing right";
    EXPECT_TRUE(kw::TouchesBody(30, 0, level, 320, 240, 320, 240 + 71 + 18)) << "facing down";
    EXPECT_TRUE(kw::TouchesBody(31, 2, level, 320, 240, 320, 240 + 37 + 44)) << "facing up";
    EXPECT_FALSE(kw::TouchesBody(12, -1, level, 320, 240, 320, 240)) << "a side pose without a side touches nothing";
    EXPECT_TRUE(kw::TouchesBody(22, -1, level, 320, 240, 320, 240)) << "the centre attacks face the viewer";
}

}  // namespace
