#include "play/levelgrid.h"

#include <array>
#include <cstdint>

namespace kw {

LevelGrid level_grid;

namespace {

const std::string EMPTY_TEXT;

bool OnGrid(int column, int row) { return column >= 0 && column < GRID_COLUMNS && row >= 0 && row < GRID_ROWS; }

// Neighbour bits of the 47-frame block-set tiling: the four edges, then the
// four corners. A corner only counts when both edges beside it are the same.
enum : unsigned {
    EDGE_N = 1u << 0,
    EDGE_E = 1u << 1,
    EDGE_S = 1u << 2,
    EDGE_W = 1u << 3,
    CORNER_NE = 1u << 4,
    CORNER_SE = 1u << 5,
    CORNER_SW = 1u << 6,
    CORNER_NW = 1u << 7,
};

// The frame of the block sets for a pattern whose corners have already been
// reduced to the counted ones.
int FrameOfReducedPattern(unsigned p) {
    const unsigned edges = p & 0x0Fu;
    const bool ne = p & CORNER_NE, se = p & CORNER_SE, sw = p & CORNER_SW, nw = p & CORNER_NW;
    switch (edges) {
        case EDGE_N | EDGE_E | EDGE_S | EDGE_W: {
            // Index by the corners: NW, NE, SE, SW as bits 3..0.
            static constexpr int ALL_EDGES[16] = {
                46,  // none
                44,  // SW
                43,  // SE
                23,  // SE, SW
                42,  // NE
                28,  // NE, SW
                26,  // NE, SE
                5,   // NE, SE, SW (all but NW)
                41,  // NW
                24,  // NW, SW
                27,  // NW, SE
                6,   // NW, SE, SW (all but NE)
                25,  // NW, NE
                8,   // NW, NE, SW (all but SE)
                7,   // NW, NE, SE (all but SW)
                0,   // all four
            };
            return ALL_EDGES[(nw ? 8 : 0) | (ne ? 4 : 0) | (se ? 2 : 0) | (sw ? 1 : 0)];
        }
        case EDGE_E | EDGE_S | EDGE_W: return sw && se ? 1 : se ? 9 : sw ? 10 : 33;
        case EDGE_N | EDGE_S | EDGE_W: return nw && sw ? 2 : sw ? 11 : nw ? 12 : 34;
        case EDGE_N | EDGE_E | EDGE_W: return nw && ne ? 3 : nw ? 13 : ne ? 14 : 35;
        case EDGE_N | EDGE_E | EDGE_S: return ne && se ? 4 : ne ? 15 : se ? 16 : 36;
        case EDGE_E | EDGE_S: return se ? 17 : 29;
        case EDGE_S | EDGE_W: return sw ? 18 : 30;
        case EDGE_N | EDGE_W: return nw ? 19 : 31;
        case EDGE_N | EDGE_E: return ne ? 20 : 32;
        case EDGE_E | EDGE_W: return 21;
        case EDGE_N | EDGE_S: return 22;
        case EDGE_S: return 37;
        case EDGE_W: return 38;
        case EDGE_N: return 39;
        case EDGE_E: return 40;
        default: return 45;
    }
}

unsigned ReducePattern(unsigned p) {
    const bool n = p & EDGE_N, e = p & EDGE_E, s = p & EDGE_S, w = p & EDGE_W;
    if (!(n && e)) p &= ~CORNER_NE;
    if (!(s && e)) p &= ~CORNER_SE;
    if (!(s && w)) p &= ~CORNER_SW;
    if (!(n && w)) p &= ~CORNER_NW;
    return p;
}

// All 256 raw neighbour patterns, resolved once.
const std::array<std::uint8_t, 256>& FrameTable() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (unsigned p = 0; p < 256; ++p) t[p] = std::uint8_t(FrameOfReducedPattern(ReducePattern(p)));
        return t;
    }();
    return table;
}

const std::string& FrameText(int frame) {
    static const std::array<std::string, 47> texts = [] {
        std::array<std::string, 47> t;
        for (int i = 0; i < 47; ++i) t[i] = std::to_string(i);
        return t;
    }();
    return texts[frame];
}

bool Same(int column, int row, const std::string& code) { return OnGrid(column, row) && level_grid[column][row][0] == code; }

}  // namespace

void ClearLevelGrid() {
    for (auto& column : level_grid)
        for (auto& cell : column)
            for (auto& layer : cell) layer.clear();
}

const std::string& GridCode(int column, int row) {
    return OnGrid(column, row) ? level_grid[column][row][0] : EMPTY_TEXT;
}

int AutoTileFrameNumber(int column, int row, const std::string& code) {
    unsigned p = 0;
    if (Same(column, row - 1, code)) p |= EDGE_N;
    if (Same(column + 1, row - 1, code)) p |= CORNER_NE;
    if (Same(column + 1, row, code)) p |= EDGE_E;
    if (Same(column + 1, row + 1, code)) p |= CORNER_SE;
    if (Same(column, row + 1, code)) p |= EDGE_S;
    if (Same(column - 1, row + 1, code)) p |= CORNER_SW;
    if (Same(column - 1, row, code)) p |= EDGE_W;
    if (Same(column - 1, row - 1, code)) p |= CORNER_NW;
    return FrameTable()[p];
}

std::string AutoTileFrame(int column, int row, const std::string& code) {
    return FrameText(AutoTileFrameNumber(column, row, code));
}

int RetileAround(int column, int row, const std::string& code) {
    for (int c = column - 1; c <= column + 1; ++c) {
        for (int r = row - 1; r <= row + 1; ++r) {
            // The callers only pass field cells; a cell off the grid is simply
            // skipped instead of written outside it.
            if (!OnGrid(c, r)) continue;
            if (level_grid[c][r][0] == code) level_grid[c][r][1] = FrameText(AutoTileFrameNumber(c, r, code));
        }
    }
    return 0;
}

int IsArrowlessTile(const std::string& code) { return code == "L" || code == "M" ? 1 : 0; }


}  // namespace kw
