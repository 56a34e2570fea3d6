// The level grid: the 47-frame autotiling of walls, glass, lava and acid, the
// retiling around a changed cell, and reads off the grid.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "play/levelgrid.h"

namespace {

// The neighbours in the order N, NE, E, SE, S, SW, W, NW.
const int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const char* const NAMES[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// The frame table of the block sets written out as the artists read it:
// which edges are the same, and which corners count, give the frame.
std::map<std::pair<std::string, std::string>, int> FrameTable() {
    std::map<std::pair<std::string, std::string>, int> t;
    auto add = [&](const std::string& edges, const std::string& corners, int frame) { t[{edges, corners}] = frame; };
    const std::string all = "N E S W";
    add(all, "NE NW SE SW", 0);
    add(all, "NE SE SW", 5);
    add(all, "NW SE SW", 6);
    add(all, "NE NW SE", 7);
    add(all, "NE NW SW", 8);
    add(all, "SE SW", 23);
    add(all, "NW SW", 24);
    add(all, "NE NW", 25);
    add(all, "NE SE", 26);
    add(all, "NW SE", 27);
    add(all, "NE SW", 28);
    add(all, "NW", 41);
    add(all, "NE", 42);
    add(all, "SE", 43);
    add(all, "SW", 44);
    add(all, "", 46);
    add("E S W", "SE SW", 1);
    add("E S W", "SE", 9);
    add("E S W", "SW", 10);
    add("E S W", "", 33);
    add("N S W", "NW SW", 2);
    add("N S W", "SW", 11);
    add("N S W", "NW", 12);
    add("N S W", "", 34);
    add("N E W", "NE NW", 3);
    add("N E W", "NW", 13);
    add("N E W", "NE", 14);
    add("N E W", "", 35);
    add("N E S", "NE SE", 4);
    add("N E S", "NE", 15);
    add("N E S", "SE", 16);
    add("N E S", "", 36);
    add("E S", "SE", 17);
    add("E S", "", 29);
    add("S W", "SW", 18);
    add("S W", "", 30);
    add("N W", "NW", 19);
    add("N W", "", 31);
    add("N E", "NE", 20);
    add("N E", "", 32);
    add("E W", "", 21);
    add("N S", "", 22);
    add("S", "", 37);
    add("W", "", 38);
    add("N", "", 39);
    add("E", "", 40);
    add("", "", 45);
    return t;
}

std::string Join(const std::set<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// A grid with the centre cell and the neighbours chosen by `pattern` (bit i
// for neighbour i) holding `code`, everything else empty.
void Place(int column, int row, unsigned pattern, const std::string& code) {
    kw::ClearLevelGrid();
    kw::level_grid[column][row][0] = code;
    for (int i = 0; i < 8; ++i)
        if (pattern & (1u << i)) kw::level_grid[column + DX[i]][row + DY[i]][0] = code;
}

TEST(LevelGridAutotile, EveryNeighbourPatternGivesTheFrameOfItsClass) {
    const auto table = FrameTable();
    ASSERT_EQ(table.size(), 47u);
    std::set<int> frames_seen;
    for (unsigned p = 0; p < 256; ++p) {
        std::string edges;  // in the order N E S W
        std::set<std::string> corners;  // alphabetical
        for (int i = 0; i < 8; i += 2)
            if (p & (1u << i)) edges += (edges.empty() ? "" : " ") + std::string(NAMES[i]);
        // A corner counts only when both edges beside it are the same too.
        for (int i = 1; i < 8; i += 2)
            if ((p & (1u << i)) && (p & (1u << (i - 1))) && (p & (1u << ((i + 1) % 8)))) corners.insert(NAMES[i]);
        const auto it = table.find({edges, Join(corners)});
        ASSERT_NE(it, table.end()) << "pattern " << p;
        Place(10, 10, p, "1");
        EXPECT_EQ(kw::AutoTileFrame(10, 10, "1"), std::to_string(it->second)) << "pattern " << p;
        EXPECT_EQ(kw::AutoTileFrameNumber(10, 10, "1"), it->second) << "pattern " << p;
        frames_seen.insert(it->second);
    }
    EXPECT_EQ(frames_seen.size(), 47u);
}

TEST(LevelGridAutotile, NamedCases) {
    Place(10, 10, 0xFF, "2");
    EXPECT_EQ(kw::AutoTileFrame(10, 10, "2"), "0");  // surrounded on all eight sides
    Place(10, 10, 0x00, "2");
    EXPECT_EQ(kw::AutoTileFrame(10, 10, "2"), "45");  // isolated
    Place(10, 10, 0x55, "2");
    EXPECT_EQ(kw::AutoTileFrame(10, 10, "2"), "46");  // the four edges only
}

TEST(LevelGridAutotile, OnlyTheExactCodeCountsAndTheGridEdgeIsDifferent) {
    // "11" and "1" are different codes; so are "R" and "S".
    Place(10, 10, 0x00, "1");
    kw::level_grid[10][9][0] = "11";
    kw::level_grid[11][10][0] = "R";
    EXPECT_EQ(kw::AutoTileFrame(10, 10, "1"), "45");
    // A corner cell of the grid with walls to its east, south and south-east:
    // the missing neighbours are different.
    kw::ClearLevelGrid();
    kw::level_grid[0][0][0] = kw::level_grid[1][0][0] = kw::level_grid[0][1][0] = kw::level_grid[1][1][0] = "1";
    EXPECT_EQ(kw::AutoTileFrame(0, 0, "1"), "17");
    EXPECT_EQ(kw::AutoTileFrame(39, 26, "1"), "45");
}

TEST(LevelGridAutotile, RetileAroundTouchesOnlyCellsOfTheCode) {
    // A 3 x 3 block of lava with a wall in its middle row.
    kw::ClearLevelGrid();
    for (int c = 9; c <= 11; ++c)
        for (int r = 9; r <= 11; ++r) kw::level_grid[c][r][0] = "R";
    kw::level_grid[11][10][0] = "1";
    kw::level_grid[11][10][1] = "untouched";
    kw::level_grid[10][10][0] = "0";  // the middle was collected
    kw::level_grid[10][10][1] = "stale";
    EXPECT_EQ(kw::RetileAround(10, 10, "R"), 0);
    EXPECT_EQ(kw::level_grid[10][10][1], "stale");      // no longer lava: not retiled
    EXPECT_EQ(kw::level_grid[11][10][1], "untouched");  // another code
    EXPECT_EQ(kw::level_grid[9][9][1], "29");  // E and S, the corner between them collected
    EXPECT_EQ(kw::level_grid[10][9][1], "21");  // only E and W remain
    EXPECT_EQ(kw::level_grid[11][11][1], "38");  // W only: the wall above is another code
}

TEST(LevelGridAutotile, RetileAroundOffTheGridStaysOnIt) {
    kw::ClearLevelGrid();
    kw::level_grid[0][0][0] = "1";
    EXPECT_EQ(kw::RetileAround(0, 0, "1"), 0);
    EXPECT_EQ(kw::level_grid[0][0][1], "45");
}

TEST(LevelGridCells, ReadsOffTheGridAreEmptyAndArrowlessBelts) {
    kw::ClearLevelGrid();
    kw::level_grid[0][0][0] = "1";
    EXPECT_EQ(kw::GridCode(0, 0), "1");
    EXPECT_EQ(kw::GridCode(-1, 0), "");
    EXPECT_EQ(kw::GridCode(40, 5), "");
    EXPECT_EQ(kw::GridCode(5, 27), "");
    EXPECT_EQ(kw::GridCode(5, -1), "");
    EXPECT_EQ(kw::IsArrowlessTile("L"), 1);
    EXPECT_EQ(kw::IsArrowlessTile("M"), 1);
    EXPECT_EQ(kw::IsArrowlessTile("J"), 0);
    EXPECT_EQ(kw::IsArrowlessTile("LM"), 0);
    EXPECT_EQ(kw::IsArrowlessTile(""), 0);
}

}  // namespace
