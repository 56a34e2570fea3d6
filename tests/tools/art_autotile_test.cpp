// The built block sets join without seams: wherever the level grid puts two
// cells of the same material side by side, the pixels along the edge they
// share are the same on both sides, whatever frames the two cells show.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster.h"
#include "tests/support/built_pictures.h"

namespace {

// The frame numbering of the level grid, written out independently of the
// tool: same edges (N E S W) and the corners that count (both edges beside
// them same), and the frame the grid shows.
struct Class {
    const char* edges;
    const char* corners;
    int frame;
};
const Class kClasses[] = {
    {"NESW", "NW NE SE SW", 0}, {"NESW", "NE SE SW", 5}, {"NESW", "NW SE SW", 6}, {"NESW", "NW NE SE", 7},
    {"NESW", "NW NE SW", 8},    {"NESW", "SW SE", 23},   {"NESW", "NW SW", 24},   {"NESW", "NW NE", 25},
    {"NESW", "NE SE", 26},      {"NESW", "NW SE", 27},   {"NESW", "NE SW", 28},   {"NESW", "NW", 41},
    {"NESW", "NE", 42},         {"NESW", "SE", 43},      {"NESW", "SW", 44},      {"NESW", "", 46},
    {"ESW", "SW SE", 1},        {"ESW", "SE", 9},        {"ESW", "SW", 10},       {"ESW", "", 33},
    {"NSW", "NW SW", 2},        {"NSW", "SW", 11},       {"NSW", "NW", 12},       {"NSW", "", 34},
    {"NEW", "NW NE", 3},        {"NEW", "NW", 13},       {"NEW", "NE", 14},       {"NEW", "", 35},
    {"NES", "NE SE", 4},        {"NES", "NE", 15},       {"NES", "SE", 16},       {"NES", "", 36},
    {"ES", "SE", 17},           {"ES", "", 29},          {"SW", "SW", 18},        {"SW", "", 30},
    {"NW", "NW", 19},           {"NW", "", 31},          {"NE", "NE", 20},        {"NE", "", 32},
    {"EW", "", 21},             {"NS", "", 22},          {"S", "", 37},           {"W", "", 38},
    {"N", "", 39},              {"E", "", 40},           {"", "", 45},
};

bool Has(const char* s, const std::string& what) { return std::string(s).find(what) != std::string::npos; }

// Frame of a cell from its eight neighbours (true = same material).
int FrameOf(bool n, bool ne, bool e, bool se, bool s, bool sw, bool w, bool nw) {
    ne = ne && n && e;
    se = se && s && e;
    sw = sw && s && w;
    nw = nw && n && w;
    for (const Class& c : kClasses) {
        if (Has(c.edges, "N") == n && Has(c.edges, "E") == e && Has(c.edges, "S") == s && Has(c.edges, "W") == w &&
            Has(c.corners, "NE") == ne && Has(c.corners, "SE") == se && Has(c.corners, "SW") == sw &&
            Has(c.corners, "NW") == nw)
            return c.frame;
    }
    ADD_FAILURE() << "no frame for a neighbourhood";
    return 0;
}

// Every pair of frames (left, right) the grid can put side by side: two
// same cells in a 4 x 3 block whose other ten cells take every pattern.
// Vertical pairs are the same enumeration turned a quarter.
std::set<std::pair<int, int>> PossiblePairs(bool vertical) {
    std::set<std::pair<int, int>> pairs;
    for (int bits = 0; bits < (1 << 10); ++bits) {
        bool g[3][4];  // [row][column], A at (1, 1), B at (1, 2)
        int k = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                if (r == 1 && (c == 1 || c == 2)) g[r][c] = true;
                else g[r][c] = (bits >> k++) & 1;
            }
        auto at = [&](int r, int c) { return r >= 0 && r < 3 && c >= 0 && c < 4 && g[r][c]; };
        // Read the block along rows (horizontal pair) or as its transpose
        // (A above B): neighbour (dr, dc) of a cell maps to (dc, dr).
        auto frame = [&](int r, int c) {
            auto n = [&](int dr, int dc) { return vertical ? at(r + dc, c + dr) : at(r + dr, c + dc); };
            return FrameOf(n(-1, 0), n(-1, 1), n(0, 1), n(1, 1), n(1, 0), n(1, -1), n(0, -1), n(-1, -1));
        };
        pairs.insert({frame(1, 1), frame(1, 2)});
    }
    return pairs;
}

struct Strip {
    plat::Pixmap px;
    plat::Pixel At(int frame, int x, int y) const { return px.At(frame * 16 + x, y); }
};

std::vector<std::string> BlockSets() {
    std::vector<std::string> names;
    for (int w = 1; w <= 15; ++w) names.push_back("blockset_w" + std::to_string(w) + ".png");
    for (const char* n : {"blockset_w15_2.png", "blockset.png", "glassset.png"}) names.push_back(n);
    for (int p = 1; p <= 5; ++p) names.push_back("lava" + std::to_string(p) + ".png");
    for (int p = 1; p <= 8; ++p) names.push_back("acid" + std::to_string(p) + ".png");
    return names;
}

bool IsLiquid(const std::string& name) { return name.rfind("lava", 0) == 0 || name.rfind("acid", 0) == 0; }

const Class& ClassOf(int frame) {
    for (const Class& c : kClasses)
        if (c.frame == frame) return c;
    return kClasses[0];
}

class BuiltBlockSet : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(plat::LoadPngFile(std::string(KW_ASSET_DIR) + "/" + GetParam(), strip_.px, nullptr, &err)) << err;
        ASSERT_EQ(strip_.px.width, 47 * 16) << "47 frames of 16 x 16 in one row";
        ASSERT_EQ(strip_.px.height, 16);
    }
    Strip strip_;
};

TEST_P(BuiltBlockSet, NeighboursTheGridPutsSideBySideShareTheirEdgePixels) {
    int checked = 0;
    for (auto [a, b] : PossiblePairs(false)) {
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(strip_.At(a, 15, y), strip_.At(b, 0, y))
                << "frame " << a << " beside frame " << b << ", row " << y;
        ++checked;
    }
    for (auto [a, b] : PossiblePairs(true)) {
        // A liquid's surface runs on into the outer column of a cell whose
        // upper neighbour on that side is open, one pixel under the liquid
        // above it: the one pixel where a liquid may differ.
        const Class& lower = ClassOf(b);
        const bool liquid = IsLiquid(GetParam());
        const bool west_step = liquid && Has(lower.edges, "W") && !Has(lower.corners, "NW");
        const bool east_step = liquid && Has(lower.edges, "E") && !Has(lower.corners, "NE");
        for (int x = 0; x < 16; ++x) {
            if ((x == 0 && west_step) || (x == 15 && east_step)) continue;
            ASSERT_EQ(strip_.At(a, x, 15), strip_.At(b, x, 0))
                << "frame " << a << " above frame " << b << ", column " << x;
        }
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

TEST_P(BuiltBlockSet, OpenSidesShowAnEdgeThatTheFullBlockDoesNot) {
    // Frame 0 is surrounded on all sides; a frame open on a side must draw
    // something else along that side (outline, highlight, cap). A liquid
    // shows its surface on top only: its sides and bottom are the body, the
    // same as the full block's (no rim where a pool meets a wall or floor).
    if (IsLiquid(GetParam())) {
        for (const Class& c : kClasses) {
            const int f = c.frame;
            if (!Has(c.edges, "N")) {
                bool surface = false;
                for (int x = 0; x < 16; ++x) surface = surface || strip_.At(f, x, 2) != strip_.At(0, x, 2);
                EXPECT_TRUE(surface) << "frame " << f << " shows no surface";
            }
            for (int y = 12; y < 16; ++y) {
                EXPECT_EQ(strip_.At(f, 0, y), strip_.At(0, 0, y)) << "frame " << f << " left, row " << y;
                EXPECT_EQ(strip_.At(f, 15, y), strip_.At(0, 15, y)) << "frame " << f << " right, row " << y;
            }
            for (int x = 0; x < 16; ++x) EXPECT_EQ(strip_.At(f, x, 15), strip_.At(0, x, 15)) << "frame " << f << " bottom";
        }
        return;
    }
    for (const Class& c : kClasses) {
        const int f = c.frame;
        auto differs = [&](int x0, int y0, int dx, int dy) {
            for (int i = 0; i < 16; ++i)
                if (strip_.At(f, x0 + dx * i, y0 + dy * i) != strip_.At(0, x0 + dx * i, y0 + dy * i)) return true;
            return false;
        };
        if (!Has(c.edges, "N")) {
            EXPECT_TRUE(differs(0, 0, 1, 0)) << "frame " << f << " top";
        }
        if (!Has(c.edges, "S")) {
            EXPECT_TRUE(differs(0, 15, 1, 0)) << "frame " << f << " bottom";
        }
        if (!Has(c.edges, "W")) {
            EXPECT_TRUE(differs(0, 0, 0, 1)) << "frame " << f << " left";
        }
        if (!Has(c.edges, "E")) {
            EXPECT_TRUE(differs(15, 0, 0, 1)) << "frame " << f << " right";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ArtAutotile, BuiltBlockSet, ::testing::ValuesIn(BlockSets()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param.substr(0, info.param.size() - 4);
                             for (char& ch : n)
                                 if (ch == '.') ch = '_';
                             return n;
                         });

TEST(ArtAutotile, TheFrameTableCoversEveryNeighbourhoodOnce) {
    std::set<int> seen;
    for (const Class& c : kClasses) EXPECT_TRUE(seen.insert(c.frame).second) << c.frame;
    EXPECT_EQ(seen.size(), 47u);
    EXPECT_EQ(FrameOf(true, true, true, true, true, true, true, true), 0);
    EXPECT_EQ(FrameOf(false, true, false, true, false, true, false, true), 45);
    EXPECT_EQ(FrameOf(true, false, true, false, true, false, true, false), 46);
}

}  // namespace

namespace {

int Difference(const plat::Pixmap& a, const plat::Pixmap& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

plat::Pixmap LoadAsset(const std::string& name) { return kwtest::LoadBuiltPicture(name); }

TEST(ArtAutotile, AcidLoopsWithoutAJumpFromItsLastPhaseToItsFirst) {
    std::vector<plat::Pixmap> phases;
    for (int p = 1; p <= 8; ++p) phases.push_back(LoadAsset("acid" + std::to_string(p) + ".png"));
    int largest_step = 0;
    for (int p = 0; p + 1 < 8; ++p) {
        int d = Difference(phases[p], phases[p + 1]);
        EXPECT_GT(d, 0) << "phase " << p + 1 << " and " << p + 2 << " are the same picture";
        largest_step = std::max(largest_step, d);
    }
    EXPECT_LE(Difference(phases[7], phases[0]), largest_step * 3 / 2) << "the wrap from phase 8 to 1 jumps";
}

TEST(ArtAutotile, LavaSwellsStepByStep) {
    // The game plays 1 2 3 4 5 4 3 2: each phase must change the picture,
    // and the way out must not leap past a neighbouring phase.
    std::vector<plat::Pixmap> phases;
    for (int p = 1; p <= 5; ++p) phases.push_back(LoadAsset("lava" + std::to_string(p) + ".png"));
    for (int p = 0; p + 1 < 5; ++p) {
        int step = Difference(phases[p], phases[p + 1]);
        EXPECT_GT(step, 0);
        if (p + 2 < 5) {
            EXPECT_LE(step, Difference(phases[p], phases[p + 2])) << "phase " << p + 1;
        }
    }
}

}  // namespace
