// The autotile generator. Every frame is put together from four 8 x 8
// quadrants, each one of: inner fill, edge (open on one side), outer corner
// (open on both sides) or inner corner (only the diagonal open). The pixels of
// a quadrant depend on its type, on the distance to its open sides and on a
// texture that repeats every 15 pixels, sampled at (x mod 15, y mod 15): the
// last column and row of every frame repeat its first ones, so the column on
// either side of a join between two cells the grid puts side by side is the
// same picture, whatever frames the two cells show.
#include "autotile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

#include "palette.h"

namespace kwtools::art {

// ---------------------------------------------------------------------------
// Frame numbering: the edges and the corners that count for each frame.

namespace {

// Turns a material source into a strip of 47 frames, one for each way a cell can join its
// neighbours. ParseMaterial reads and checks the source into a Material, and BuildTexture lays its
// layers into one 15 x 15 texture for the requested phase, shared by all frames. For each pixel
// PixelRole picks a role from the frame's neighbours and Colour turns role and texture into a
// colour. The surface offset must be set before the roles are worked out, and decoration comes
// last because it looks at the roles below it.
struct FrameClass {
    const char* edges;    // any of "NESW"
    const char* corners;  // any of NE SE SW NW, separated by blanks
};

// Index = frame number.
const FrameClass kFrames[kAutotileFrames] = {
    {"NESW", "NW NE SE SW"},  // 0
    {"ESW", "SW SE"},         // 1
    {"NSW", "NW SW"},         // 2
    {"NEW", "NW NE"},         // 3
    {"NES", "NE SE"},         // 4
    {"NESW", "NE SE SW"},     // 5
    {"NESW", "NW SE SW"},     // 6
    {"NESW", "NW NE SE"},     // 7
    {"NESW", "NW NE SW"},     // 8
    {"ESW", "SE"},            // 9
    {"ESW", "SW"},            // 10
    {"NSW", "SW"},            // 11
    {"NSW", "NW"},            // 12
    {"NEW", "NW"},            // 13
    {"NEW", "NE"},            // 14
    {"NES", "NE"},            // 15
    {"NES", "SE"},            // 16
    {"ES", "SE"},             // 17
    {"SW", "SW"},             // 18
    {"NW", "NW"},             // 19
    {"NE", "NE"},             // 20
    {"EW", ""},               // 21
    {"NS", ""},               // 22
    {"NESW", "SW SE"},        // 23
    {"NESW", "NW SW"},        // 24
    {"NESW", "NW NE"},        // 25
    {"NESW", "NE SE"},        // 26
    {"NESW", "NW SE"},        // 27
    {"NESW", "NE SW"},        // 28
    {"ES", ""},               // 29
    {"SW", ""},               // 30
    {"NW", ""},               // 31
    {"NE", ""},               // 32
    {"ESW", ""},              // 33
    {"NSW", ""},              // 34
    {"NEW", ""},              // 35
    {"NES", ""},              // 36
    {"S", ""},                // 37
    {"W", ""},                // 38
    {"N", ""},                // 39
    {"E", ""},                // 40
    {"NESW", "NW"},           // 41
    {"NESW", "NE"},           // 42
    {"NESW", "SE"},           // 43
    {"NESW", "SW"},           // 44
    {"", ""},                 // 45
    {"NESW", ""},             // 46
};

// A letter in edges means that the neighbour on that side is the same material; corners does the
// same for diagonals. The two strings read differently: edges "SW" is south and west, corners "SW"
// is the one diagonal cell.
NeighbourSet Decode(const FrameClass& c) {
    NeighbourSet s;
    std::string e = c.edges, k = c.corners;
    s.n = e.find('N') != std::string::npos;
    s.e = e.find('E') != std::string::npos;
    s.s = e.find('S') != std::string::npos;
    s.w = e.find('W') != std::string::npos;
    s.ne = k.find("NE") != std::string::npos;
    s.se = k.find("SE") != std::string::npos;
    s.sw = k.find("SW") != std::string::npos;
    s.nw = k.find("NW") != std::string::npos;
    return s;
}

}  // namespace

// The inverse of AutotileFrame: no two table rows are alike, so looking up the set returned for a
// valid frame gives that frame again. A number outside 0 to 46 never reaches the table.
NeighbourSet AutotileNeighbours(int frame) {
    if (frame < 0 || frame >= kAutotileFrames) return {};
    return Decode(kFrames[frame]);
}

int AutotileFrame(bool n, bool ne, bool e, bool se, bool s, bool sw, bool w, bool nw) {
    // A diagonal counts only when both sides next to it are joined, since otherwise that corner is
    // open anyway. With n and ne set and e clear, ne is dropped and the answer is frame 39, not a
    // miss.
    ne = ne && n && e;
    se = se && s && e;
    sw = sw && s && w;
    nw = nw && n && w;
    for (int f = 0; f < kAutotileFrames; ++f) {
        NeighbourSet c = Decode(kFrames[f]);
        if (c.n == n && c.e == e && c.s == s && c.w == w && c.ne == ne && c.se == se && c.sw == sw && c.nw == nw) return f;
    }
    // The table holds all 47 combinations that remain after the masking, so the loop finds its
    // row. Frame 45, the cell without neighbours, stands in for a combination absent from the
    // table.
    return 45;
}

// ---------------------------------------------------------------------------
// Materials.

namespace {

constexpr int P = 15;  // texture period in pixels

// None means that a band has ended, and PixelRole turns it into Fill; Clear is transparent. Hi and
// Sh are steps up and down the fill ramp from the texture's own shade, whereas Dark and Light are
// the ends of the ramp. CapHi has no word in a source: BandAt makes it from Cap.
enum class Role { None, Clear, Fill, Out, Hi, Hi2, Sh, Sh2, Dark, Light, Cap, CapHi, CapEdge };

Role RoleFromWord(const Line& l, const std::string& w) {
    static const std::map<std::string, Role> m = {
        {"out", Role::Out},   {"hi", Role::Hi},     {"hi2", Role::Hi2},     {"sh", Role::Sh},
        {"sh2", Role::Sh2},   {"dark", Role::Dark}, {"light", Role::Light}, {"fill", Role::Fill},
        {"cap", Role::Cap},   {"capedge", Role::CapEdge}, {"clear", Role::Clear}};
    auto it = m.find(w);
    if (it == m.end())
        Fail(l.Where(), "unknown band role '" + w + "' (out hi hi2 sh sh2 dark light fill cap capedge clear)");
    return it->second;
}

// While BuildTexture adds its layers, idx may run past either end of the ramp; it is clamped at
// the end. A special of 0 or more is an index into Material::specials and hides idx in the fill
// and its shaded roles.
struct Tex {
    int idx = 0;       // entry of the fill ramp
    int special = -1;  // or an extra colour
};

// The colours index Material::specials, with -1 for no second colour. MakeAutotile draws the items
// separately for each frame, so unlike the texture they do not repeat from cell to cell.
struct Decor {
    enum Kind { Spots, Flowers } kind = Spots;
    bool on_cap = false;
    int count = 0;
    std::uint32_t seed = 0;
    int colour = 0, colour2 = -1;  // specials
};

// ParseMaterial fills this once; afterwards only surface_offset changes, set by MakeAutotile for
// the phase. An index of -1 means that the option was not given. Facet colours index the fill
// ramp, cap colours the cap ramp, and crack, bubble and decoration colours index specials.
struct Material {
    Palette pal;
    std::vector<Rgba> ramp;
    Rgba outline{20, 16, 32, 255};
    bool have_ramp = false;
    // fill
    int flat = -1;
    // With noise_cells at 0 there is no noise, and the fill is the flat entry or, failing that,
    // the middle of the ramp.
    int noise_cells = 0, lo = 0, hi = 0;
    std::uint32_t noise_seed = 1;
    double noise_bias = 0;
    std::vector<Rgba> specials;
    std::map<char, int> special_keys;
    bool have_motif = false;
    std::array<std::string, 16> motif;
    struct Strata {
        int height = 0, wobble = 0;
        std::uint32_t seed = 0;
        std::vector<int> shifts;
    };
    std::vector<Strata> strata;
    struct Cracks {
        int count = 0, length = 0;
        std::uint32_t seed = 0;
        int core = -1, edge = -1;
    };
    std::vector<Cracks> cracks;
    int facet_count = 0;
    std::uint32_t facet_seed = 0;
    int facet_lo = 0, facet_hi = 0, facet_edge = -1;
    std::vector<Decor> decor;
    // bands: top, right, bottom, left
    std::array<std::vector<Role>, 4> bands;
    // cap
    std::vector<Rgba> cap_ramp;
    std::array<int, P> cap_depth{};
    int cap_cells = 0, cap_lo = 0, cap_hi = 0, cap_edge = -1, cap_stripes = 0;
    std::uint32_t cap_seed = 7;
    bool have_surface = false;
    // How many pixels of each column are left clear above the top band, so larger values are dips.
    std::array<int, P> surface{};
    // A liquid draws only its surface: the top band where the cell above is
    // not the same liquid, and nothing along its sides or bottom (a pool
    // against a wall or the floor shows no rim). Its surface profile travels
    // `liquid_travel` repeats over the cycle, so the phases move the waves.
    bool liquid = false;
    double liquid_travel = 0;
    int surface_offset = 0;  // of the phase being made
    int round = 1;
    int variants = 1;
    std::uint32_t seed = 1;
    // A role without an entry keeps the alpha of its colour.
    std::map<Role, float> opacity;
    // animation
    int phases = 1;
    bool pingpong = false;
    // The drifts count texture repeats travelled over one cycle, so a looping material joins up
    // after its last phase when they are whole numbers.
    double drift_x = 0, drift_y = 0, pulse = 0;
    int bubble_count = 0, bubble_special = -1;
    std::uint32_t bubble_seed = 3;
};

// Each call appends, even for a colour already present, so indices handed out earlier stay valid
// and two calls never share one.
int SpecialOf(Material& m, const Line& l, const std::string& ref) {
    m.specials.push_back(m.pal.Colour(l, ref));
    return int(m.specials.size()) - 1;
}

// Negative entries count from the light end: with six colours, -1 is entry 5 and -6 is entry 0,
// while -7 fails. The result depends on the ramp's length, so callers check need_ramp first.
int RampIndex(const Material& m, const Line& l, const std::string& w) {
    int i = ParseInt(l, w);
    int n = int(m.ramp.size());
    if (i < 0) i += n;
    if (i < 0 || i >= n) Fail(l.Where(), "the fill ramp has " + std::to_string(n) + " colours; no entry " + w);
    return i;
}

// Checks only that enough words follow, because 'cap' has options after its depths; 'surface'
// checks for the exact count itself.
std::array<int, P> ParseProfile(const Line& l, const std::vector<std::string>& w, std::size_t first, int lo, int hi,
                                const std::string& what) {
    std::array<int, P> a{};
    if (w.size() < first + P)
        Fail(l.Where(), what + " needs " + std::to_string(P) + " values, one for each column of the repeat");
    for (int i = 0; i < P; ++i) {
        a[i] = ParseInt(l, w[first + i]);
        if (a[i] < lo || a[i] > hi)
            Fail(l.Where(), what + " values lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    }
    return a;
}

// Reads the commands in one pass, in nearly free order: ramp entries need 'ramp' first and motif
// characters need their 'special' first. What depends on several lines together is checked after
// the loop. A repeated band or ramp line replaces the earlier one, while strata, cracks and
// decoration add up.
Material ParseMaterial(const std::string& path) {
    Material m;
    std::vector<Line> lines = ReadSource(path);
    bool have_bands[4] = {false, false, false, false};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // This reference stays on the command's own line while the motif branch moves i forward,
        // so faults about the motif as a whole name the line with the word 'motif'.
        const Line& l = lines[i];
        const auto& w = l.words;
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        // The limits count the command word too: need(3, 3) asks for exactly two values.
        auto need = [&](std::size_t lo, std::size_t hi) {
            if (w.size() < lo || w.size() > hi) Fail(l.Where(), "wrong number of values for '" + cmd + "'");
        };
        auto need_ramp = [&]() {
            if (!m.have_ramp) Fail(l.Where(), "'ramp' must come before '" + cmd + "'");
        };
        if (cmd == "palette") {
            need(2, 2);
            // The palette path is taken relative to the folder of the material file, not to the
            // working folder.
            m.pal.LoadFrom(l, JoinPath(DirOf(path), w[1]));
        } else if (cmd == "ramp") {
            need(2, 2);
            m.ramp = m.pal.GetRamp(l, w[1]).colours;
            if (m.ramp.size() < 2) Fail(l.Where(), "the fill ramp needs at least two colours");
            m.have_ramp = true;
            // Noise without LO and HI uses the whole ramp. A 'ramp' line resets the range, so one
            // placed after 'fill noise' would undo a narrower range.
            m.lo = 0;
            m.hi = int(m.ramp.size()) - 1;
        } else if (cmd == "outline") {
            need(2, 2);
            m.outline = m.pal.Colour(l, w[1]);
        } else if (cmd == "fill") {
            need_ramp();
            if (w.size() >= 2 && w[1] == "flat") {
                need(3, 3);
                m.flat = RampIndex(m, l, w[2]);
            } else if (w.size() >= 2 && w[1] == "noise") {
                need(3, 7);
                m.noise_cells = ParseInt(l, w[2]);
                if (m.noise_cells != 1 && m.noise_cells != 3 && m.noise_cells != 5 && m.noise_cells != 15)
                    Fail(l.Where(), "noise cells divide the 15-pixel repeat: 1, 3, 5 or 15");
                if (w.size() > 3) m.noise_seed = std::uint32_t(ParseInt(l, w[3]));
                if (w.size() > 5) m.lo = RampIndex(m, l, w[4]), m.hi = RampIndex(m, l, w[5]);
                if (w.size() > 6) m.noise_bias = ParseNumber(l, w[6]);
                if (m.lo > m.hi) Fail(l.Where(), "the noise range runs from dark to light");
            } else {
                Fail(l.Where(), "fill flat INDEX | fill noise CELLS [SEED [LO HI [BIAS]]]");
            }
        } else if (cmd == "special") {
            need(3, 3);
            // The refused characters already have a meaning in a motif: a digit sets a ramp entry,
            // '+' and '-' step one shade, and '.' leaves the texture as it is.
            if (w[1].size() != 1 || std::isdigit(static_cast<unsigned char>(w[1][0])) || w[1] == "." || w[1] == "+" ||
                w[1] == "-")
                Fail(l.Where(), "a special key is one character other than a digit or . + -");
            m.special_keys[w[1][0]] = SpecialOf(m, l, w[2]);
        } else if (cmd == "motif") {
            need_ramp();
            need(1, 1);
            for (int r = 0; r < 16; ++r) {
                // Takes the rows out of the main loop's hands. After the last one i rests on that
                // row, and the loop's own step moves on to the next command.
                ++i;
                while (i < lines.size() && lines[i].text.empty()) ++i;
                if (i >= lines.size()) Fail(l.Where(), "the motif needs 16 rows");
                std::string row = lines[i].text;
                row = row.substr(row.find_first_not_of(" \t"));
                if (row.size() != 16) Fail(lines[i].Where(), "a motif row has 16 characters");
                for (char c : row)
                    if (!(c == '.' || c == '+' || c == '-' || std::isdigit(static_cast<unsigned char>(c)) || m.special_keys.count(c)))
                        Fail(lines[i].Where(), std::string("motif character '") + c + "' is neither . + - a digit nor a special key");
                m.motif[r] = row;
            }
            // BuildTexture reads only the first 15 columns and rows, and pixel 15 of a frame shows
            // pixel 0 again. A differing last column or row would therefore never appear, so it is
            // refused here.
            for (int r = 0; r < 16; ++r)
                if (m.motif[r][15] != m.motif[r][0])
                    Fail(l.Where(), "motif row " + std::to_string(r + 1) + ": the last column must repeat the first, so that cells join");
            if (m.motif[15] != m.motif[0]) Fail(l.Where(), "the motif's last row must repeat its first, so that cells join");
            // Only digits name an entry outright and need this check. A '+' or '-' that leaves the
            // ramp is clamped by BuildTexture.
            for (int r = 0; r < 16; ++r)
                for (char c : m.motif[r])
                    if (std::isdigit(static_cast<unsigned char>(c)) && c - '0' >= int(m.ramp.size()))
                        Fail(l.Where(), std::string("the motif uses ramp entry ") + c + ", but the ramp is shorter");
            m.have_motif = true;
        } else if (cmd == "strata") {
            need_ramp();
            if (w.size() < 5) Fail(l.Where(), "strata HEIGHT WOBBLE SEED SHIFT...");
            Material::Strata s;
            s.height = ParseInt(l, w[1]);
            s.wobble = ParseInt(l, w[2]);
            s.seed = std::uint32_t(ParseInt(l, w[3]));
            // A height that divides 15 leaves no cut-off band where the texture repeats: 5 gives
            // three whole bands, while 4 would leave one of three pixels.
            if (s.height < 1 || s.height > P || P % s.height) Fail(l.Where(), "strata height divides 15: 1, 3, 5 or 15");
            for (std::size_t k = 4; k < w.size(); ++k) s.shifts.push_back(ParseInt(l, w[k]));
            m.strata.push_back(s);
        } else if (cmd == "cracks") {
            need(5, 6);
            Material::Cracks c;
            c.count = ParseInt(l, w[1]);
            c.length = ParseInt(l, w[2]);
            c.seed = std::uint32_t(ParseInt(l, w[3]));
            c.core = SpecialOf(m, l, w[4]);
            if (w.size() > 5) c.edge = SpecialOf(m, l, w[5]);
            m.cracks.push_back(c);
        } else if (cmd == "facets") {
            need_ramp();
            need(5, 6);
            m.facet_count = ParseInt(l, w[1]);
            m.facet_seed = std::uint32_t(ParseInt(l, w[2]));
            m.facet_lo = RampIndex(m, l, w[3]);
            m.facet_hi = RampIndex(m, l, w[4]);
            if (w.size() > 5) m.facet_edge = RampIndex(m, l, w[5]);
            if (m.facet_count < 1 || m.facet_count > 12) Fail(l.Where(), "1 to 12 facets");
            if (m.facet_lo > m.facet_hi) Fail(l.Where(), "the facet range runs from dark to light");
        } else if (cmd == "spots" || cmd == "flowers") {
            need(4, 6);
            Decor d;
            d.kind = cmd == "spots" ? Decor::Spots : Decor::Flowers;
            d.count = ParseInt(l, w[1]);
            d.seed = std::uint32_t(ParseInt(l, w[2]));
            d.colour = SpecialOf(m, l, w[3]);
            std::size_t k = 4;
            // The word after the first colour is either a second colour or already "oncap"; k
            // moves on only when it was a colour, so the next test sees the right word in both
            // cases.
            if (k < w.size() && w[k] != "oncap") d.colour2 = SpecialOf(m, l, w[k++]);
            if (k < w.size()) {
                if (w[k] != "oncap") Fail(l.Where(), cmd + " COUNT SEED COLOUR [COLOUR2] [oncap]");
                d.on_cap = true;
            }
            m.decor.push_back(d);
        } else if (cmd == "top" || cmd == "right" || cmd == "bottom" || cmd == "left") {
            // PixelRole uses the same numbers to pick a band: 0 top, 1 right, 2 bottom, 3 left.
            int side = cmd == "top" ? 0 : cmd == "right" ? 1 : cmd == "bottom" ? 2 : 3;
            std::vector<Role> b;
            for (std::size_t k = 1; k < w.size(); ++k) {
                Role r = RoleFromWord(l, w[k]);
                if ((r == Role::Cap || r == Role::CapEdge) && side != 0) Fail(l.Where(), "only the top band has a cap");
                b.push_back(r);
            }
            if (b.empty()) Fail(l.Where(), "a band needs at least one role");
            // Roles are counted as written. A cap counts as one here, although BandAt widens it to
            // the depth of its column.
            if (b.size() > 7) Fail(l.Where(), "a band is at most 7 pixels deep");
            m.bands[side] = b;
            have_bands[side] = true;
        } else if (cmd == "cap") {
            // cap RAMP depth D0..D14 [noise CELLS SEED LO HI] [edge INDEX]
            if (w.size() < 3 || w[2] != "depth") Fail(l.Where(), "cap RAMP depth D0 ... D14 [noise CELLS SEED LO HI] [edge INDEX]");
            m.cap_ramp = m.pal.GetRamp(l, w[1]).colours;
            m.cap_lo = 0;
            m.cap_hi = int(m.cap_ramp.size()) - 1;
            m.cap_depth = ParseProfile(l, w, 3, 1, 6, "cap depth");
            // The options start at word 18, after the ramp name, the word "depth" and its 15
            // values. They may come in any order, and each branch moves k past its own words.
            std::size_t k = 3 + P;
            while (k < w.size()) {
                if (w[k] == "noise" && k + 4 < w.size()) {
                    m.cap_cells = ParseInt(l, w[k + 1]);
                    if (m.cap_cells < 1 || P % m.cap_cells) Fail(l.Where(), "cap noise cells divide 15");
                    m.cap_seed = std::uint32_t(ParseInt(l, w[k + 2]));
                    // These are plain entries of the cap ramp; unlike RampIndex, they do not count
                    // from the end when negative.
                    m.cap_lo = ParseInt(l, w[k + 3]);
                    m.cap_hi = ParseInt(l, w[k + 4]);
                    if (m.cap_lo < 0 || m.cap_hi >= int(m.cap_ramp.size()) || m.cap_lo > m.cap_hi)
                        Fail(l.Where(), "the cap noise range lies outside the cap ramp");
                    k += 5;
                } else if (w[k] == "stripes") {
                    m.cap_stripes = 1;
                    k += 1;
                } else if (w[k] == "edge" && k + 1 < w.size()) {
                    m.cap_edge = ParseInt(l, w[k + 1]);
                    if (m.cap_edge < 0 || m.cap_edge >= int(m.cap_ramp.size())) Fail(l.Where(), "the cap edge lies outside the cap ramp");
                    k += 2;
                } else {
                    Fail(l.Where(), "after the depths: noise CELLS SEED LO HI, stripes, edge INDEX");
                }
            }
        } else if (cmd == "surface") {
            m.surface = ParseProfile(l, w, 1, 0, 4, "surface");
            if (w.size() != 1 + P) Fail(l.Where(), "surface needs exactly 15 values");
            m.have_surface = true;
        } else if (cmd == "liquid") {
            need(1, 2);
            m.liquid = true;
            if (w.size() > 1) m.liquid_travel = ParseNumber(l, w[1]);
        } else if (cmd == "round") {
            need(2, 2);
            m.round = ParseInt(l, w[1]);
            if (m.round < 0 || m.round > 4) Fail(l.Where(), "round is 0 to 4");
        } else if (cmd == "variants") {
            need(2, 3);
            m.variants = ParseInt(l, w[1]);
            if (m.variants < 1 || m.variants > 4) Fail(l.Where(), "1 to 4 variants");
            if (w.size() > 2) m.seed = std::uint32_t(ParseInt(l, w[2]));
        } else if (cmd == "opacity") {
            need(3, 3);
            double a = ParseNumber(l, w[2]);
            if (a < 0 || a > 1) Fail(l.Where(), "an opacity lies between 0 and 1");
            m.opacity[RoleFromWord(l, w[1])] = float(a);
        } else if (cmd == "phases") {
            need(2, 3);
            m.phases = ParseInt(l, w[1]);
            if (m.phases < 1 || m.phases > 32) Fail(l.Where(), "1 to 32 phases");
            if (w.size() > 2) {
                if (w[2] != "loop" && w[2] != "pingpong") Fail(l.Where(), "phases N [loop|pingpong]");
                m.pingpong = w[2] == "pingpong";
            }
        } else if (cmd == "drift") {
            need(3, 3);
            m.drift_x = ParseNumber(l, w[1]);
            m.drift_y = ParseNumber(l, w[2]);
        } else if (cmd == "pulse") {
            need(2, 2);
            m.pulse = ParseNumber(l, w[1]);
        } else if (cmd == "bubbles") {
            need(4, 4);
            m.bubble_count = ParseInt(l, w[1]);
            m.bubble_seed = std::uint32_t(ParseInt(l, w[2]));
            m.bubble_special = SpecialOf(m, l, w[3]);
        } else {
            Fail(l.Where(), "unknown material command '" + cmd + "'");
        }
    }
    // Line order no longer matters from here on, so these faults name the file and not a line.
    if (!m.have_ramp) Fail(path, "a material needs a 'ramp' line");
    static const char* names[4] = {"top", "right", "bottom", "left"};
    if (m.liquid) {
        // Only the surface is drawn; the other bands, if written, go unused.
        if (!have_bands[0]) Fail(path, "a liquid needs a 'top' band: its surface");
        for (int s = 1; s < 4; ++s)
            if (!have_bands[s]) m.bands[s] = {Role::Fill};
    } else {
        for (int s = 0; s < 4; ++s)
            if (!have_bands[s]) Fail(path, std::string("a material needs a '") + names[s] + "' band");
        // PixelRole relies on this as well: it takes the first role of the top band as the outline
        // of all four sides, on the chamfer and where two bands cross.
        for (int s = 1; s < 4; ++s)
            if (m.bands[s][0] != m.bands[0][0])
                Fail(path, "every band starts with the same role (where an inner corner meets two edges it is both)");
        // PixelRole asks for inner corners without the surface, so their top band starts at depth
        // 0. Columns 0 and 15 of an open top both use surface[0], and any other value would leave
        // a step at the join. Liquids have no inner corners and are exempt.
        if (m.have_surface && m.surface[0] != 0)
            Fail(path, "the surface starts at 0 in the first column, where cells meet inner corners");
    }
    // The 'cap' line may follow 'top', so this waits until all lines are read. Colour would
    // otherwise pick from an empty cap ramp.
    for (auto& b : m.bands)
        for (Role r : b)
            if ((r == Role::Cap || r == Role::CapEdge) && m.cap_ramp.empty()) Fail(path, "the top band has a cap but no 'cap' line");
    return m;
}

// Value noise that repeats every 15 pixels.
double PeriodicNoise(double u, double v, int cells, std::uint32_t seed) {
    // The repeat is divided into cells x cells squares with a hashed value at each crossing, and a
    // point blends the four around it. With 3 cells, u = 7.5 gives x = 1.5, halfway between
    // crossings 1 and 2.
    double x = u * cells / P, y = v * cells / P;
    // Drift can make coordinates negative; floor keeps the fractions between 0 and 1 there, which
    // a plain cast would not.
    int i = int(std::floor(x)), j = int(std::floor(y));
    double fx = x - i, fy = y - j;
    // Crossings wrap around, which makes the noise repeat: with 3 cells, u = 14.5 gives x = 2.9
    // and blends crossing 2 with crossing 3, which is crossing 0 again.
    auto L = [&](int a, int b) {
        return Hash01(std::uint32_t(((a % cells) + cells) % cells), std::uint32_t(((b % cells) + cells) % cells), seed,
                      std::uint32_t(cells));
    };
    // This curve is level at both ends, so the slope does not jump from one square to the next.
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    double a = L(i, j), b = L(i + 1, j), c = L(i, j + 1), d = L(i + 1, j + 1);
    double top = a + (b - a) * s(fx), bot = c + (d - c) * s(fx);
    return top + (bot - top) * s(fy);
}

// Adds finer grain to the coarse noise. The weights 0.7 and 0.3 sum to 1, so the range stays that
// of a single layer. The second layer has three times the cells where that fits: 5 becomes 15, but
// 15 stays 15, and the other seed then keeps the two layers apart.
double FractalNoise(double u, double v, int cells, std::uint32_t seed) {
    double n = PeriodicNoise(u, v, cells, seed) * 0.7;
    n += PeriodicNoise(u, v, cells * 3 <= P ? cells * 3 : cells, seed + 101) * 0.3;
    return n;
}

// The remainder in C++ keeps the sign, hence the extra P: -1 becomes 14 and 15 becomes 0.
int Wrap(int a) { return ((a % P) + P) % P; }

using TexMap = std::array<std::array<Tex, P>, P>;  // [v][u]

// The layers go on in a fixed order, later ones over earlier ones: noise or flat fill with strata,
// facets, motif, cracks, bubbles and last the pulse. Facets replace the shades below them, the
// motif may step or set them, and cracks and bubbles set specials. Here t is the place in the
// cycle, from 0 up to 1.
TexMap BuildTexture(const Material& m, double t) {
    TexMap T;
    double ox = m.drift_x * P * t, oy = m.drift_y * P * t;
    // The pulse brightens (or darkens) the texture patch by patch: each
    // pixel steps up a shade when the swell passes its own threshold (a
    // smooth noise), so a swell spreads over the phases instead of flashing
    // the whole cell at once.
    double swell = 0;
    // A pingpong pulse climbs from 0 to its full value in step with t. A looping one follows a
    // sine, so it is brightest at a quarter of the cycle, darkest at three quarters, and back at 0
    // where the cycle restarts.
    if (m.pulse != 0) swell = m.pulse * (m.pingpong ? t : std::sin(t * 2 * 3.14159265358979));
    for (int v = 0; v < P; ++v)
        for (int u = 0; u < P; ++u) {
            Tex tx;
            if (m.noise_cells > 0) {
                double n = FractalNoise(u + 0.5 + ox, v + 0.5 + oy, m.noise_cells, m.noise_seed) + m.noise_bias;
                int span = m.hi - m.lo + 1;
                // Cuts the noise into equal steps: with entries 1 to 4 the span is 4, and 0.6
                // gives 2.4, step 2, entry 3. The clamp catches a bias that pushes the noise below
                // 0 or to 1 and above.
                tx.idx = m.lo + std::clamp(int(std::floor(n * span)), 0, span - 1);
            } else {
                tx.idx = m.flat >= 0 ? m.flat : int(m.ramp.size()) / 2;
            }
            for (const auto& s : m.strata) {
                // The noise is read along one fixed row, so a whole column shifts by the same
                // amount, at most wobble pixels up or down, and the layers bend without tearing.
                int wob = s.wobble ? int(std::lround((PeriodicNoise(u + 0.5, 0.5, 3, s.seed) - 0.5) * 2 * s.wobble)) : 0;
                int band = Wrap(v + wob) / s.height;
                // The shifts are used in turn and start over at each repeat: three bands with two
                // shifts get the first, the second and the first again.
                if (!s.shifts.empty()) tx.idx += s.shifts[std::size_t(band) % s.shifts.size()];
            }
            T[v][u] = tx;
        }
    if (m.facet_count > 0) {
        std::vector<std::pair<double, double>> pts;
        for (int k = 0; k < m.facet_count; ++k)
            pts.push_back({Hash01(m.facet_seed, std::uint32_t(k), 1) * P, Hash01(m.facet_seed, std::uint32_t(k), 2) * P});
        for (int v = 0; v < P; ++v)
            for (int u = 0; u < P; ++u) {
                double best = 1e9, second = 1e9, bdx = 0, bdy = 0;
                int bi = 0;
                // Each point is also tried in the eight repeats around the texture, so facets run
                // on across its edges. These copies count as separate points, so even a single
                // facet has borders, with itself.
                for (int k = 0; k < m.facet_count; ++k)
                    for (int oxk = -1; oxk <= 1; ++oxk)
                        for (int oyk = -1; oyk <= 1; ++oyk) {
                            double dx = u + 0.5 - (pts[k].first + oxk * P), dy = v + 0.5 - (pts[k].second + oyk * P);
                            double d = std::sqrt(dx * dx + dy * dy);
                            if (d < best) second = best, best = d, bi = k, bdx = dx, bdy = dy;
                            else if (d < second) second = d;
                        }
                int span = m.facet_hi - m.facet_lo + 1;
                int base = m.facet_lo + int(Hash(m.facet_seed, std::uint32_t(bi), 9) % std::uint32_t(span));
                // Each facet is lit from the top left: lighter on that side of its centre.
                if (bdx + bdy < -2.0) base += 1;
                else if (bdx + bdy > 2.5) base -= 1;
                T[v][u].idx = std::clamp(base, 0, int(m.ramp.size()) - 1);
                // Where the two nearest points are almost equally far away, the pixel lies on a
                // border between facets and takes the edge shade.
                if (m.facet_edge >= 0 && second - best < 0.7) T[v][u].idx = m.facet_edge;
            }
    }
    if (m.have_motif)
        for (int v = 0; v < P; ++v)
            for (int u = 0; u < P; ++u) {
                char c = m.motif[v][u];
                Tex& tx = T[v][u];
                if (c == '+') tx.idx += 1;
                else if (c == '-') tx.idx -= 1;
                else if (std::isdigit(static_cast<unsigned char>(c))) tx.idx = c - '0';
                else if (c != '.') tx.special = m.special_keys.at(c);
            }
    // Each crack is a walk from a hashed start, one pixel a step, that wraps at the edges so it
    // continues in the next cell. The core overwrites what it meets; the edge colour goes on the
    // four neighbours but spares cores of the same 'cracks' line.
    for (const auto& c : m.cracks)
        for (int k = 0; k < c.count; ++k) {
            int u = int(Hash(c.seed, std::uint32_t(k), 1) % P), v = int(Hash(c.seed, std::uint32_t(k), 2) % P);
            int dir = int(Hash(c.seed, std::uint32_t(k), 3) % 4);
            for (int s = 0; s < c.length; ++s) {
                T[v][u].special = c.core;
                if (c.edge >= 0) {
                    const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (auto& d : nb) {
                        Tex& e = T[Wrap(v + d[1])][Wrap(u + d[0])];
                        if (e.special != c.core) e.special = c.edge;
                    }
                }
                std::uint32_t h = Hash(c.seed, std::uint32_t(k), std::uint32_t(s), 4);
                // The crack turns on about one step in three. Adding 1 or 3 modulo 4 moves to the
                // next or the previous entry of the step table below.
                if (h % 3 == 0) dir = (dir + ((h >> 4) % 2 ? 1 : 3)) % 4;
                // Cracks wander mostly sideways and down, like split stone.
                const int step[4][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}};
                u = Wrap(u + step[dir][0]);
                v = Wrap(v + step[dir][1]);
            }
        }
    for (int k = 0; k < m.bubble_count; ++k) {
        int u = int(Hash(m.bubble_seed, std::uint32_t(k), 1) % P);
        double v0 = double(Hash(m.bubble_seed, std::uint32_t(k), 2) % P);
        // A whole number of repeats brings each bubble back to its start when the cycle ends.
        // Bubbles rise because v shrinks: from row 4 at speed 1, half a cycle gives -3.5, rounded
        // to -4, which wraps to row 11.
        int speed = 1 + int(Hash(m.bubble_seed, std::uint32_t(k), 3) % 2);  // repeats travelled per cycle
        int v = Wrap(int(std::lround(v0 - speed * P * t)));
        T[v][u].special = m.bubble_special;
        // Bubbles with an even number are two pixels tall, the others one.
        if (k % 2 == 0) T[Wrap(v + 1)][u].special = m.bubble_special;
    }
    for (int v = 0; v < P; ++v)
        for (int u = 0; u < P; ++u) {
            double threshold = PeriodicNoise(u + 0.5, v + 0.5, 5, 0x5eedu);
            // With a swell of 0.4, a pixel whose threshold is 0.7 reaches 1.1 and steps up one
            // shade, while one at 0.5 stays. A swell of -0.4 takes a pixel at 0.3 down one shade.
            // Specials are not affected.
            int shift = int(std::floor(swell + threshold));
            T[v][u].idx = std::clamp(T[v][u].idx + shift, 0, int(m.ramp.size()) - 1);
        }
    return T;
}

// The cap texture (snow, grass, moss): an entry of the cap ramp per pixel.
int CapShade(const Material& m, int u, int v, double t) {
    // Diagonal warning stripes, three pixels dark and two light in five.
    if (m.cap_stripes) return Wrap(u + v) % 5 < 3 ? m.cap_lo : m.cap_hi;
    // Without noise the cap is one even shade, the top of its range. Stripes are tested earlier,
    // so they win over noise but still use its two limits as their colours.
    if (m.cap_cells <= 0) return m.cap_hi;
    // Only the sideways drift moves the cap, since it lies on the surface and does not sink or
    // rise with the fill.
    double n = FractalNoise(u + 0.5 + m.drift_x * P * t, v + 0.5, m.cap_cells, m.cap_seed);
    int span = m.cap_hi - m.cap_lo + 1;
    return m.cap_lo + std::clamp(int(std::floor(n * span)), 0, span - 1);
}

// The roles of one side's band at one column (top) or row (other sides),
// from the open side inward. Leading Clear pixels come from the surface.
std::vector<Role> BandAt(const Material& m, int side, int u, bool with_surface) {
    std::vector<Role> seq;
    const auto& b = m.bands[side];
    int s = 0, first_count = 1;
    if (side == 0 && with_surface && m.have_surface) {
        auto S = [&](int k) { return m.surface[std::size_t(Wrap(k + m.surface_offset))]; };
        s = S(u);
        // Where a neighbouring column starts deeper, the first role is repeated down to the pixel
        // above that start, so the outline has no gap. With 0 here and 3 next door, it fills rows
        // 0 to 2 and meets the neighbour's row 3 diagonally.
        int out_end = std::max({s, S(u - 1) - 1, S(u + 1) - 1});
        first_count = out_end - s + 1;
    }
    for (int k = 0; k < s; ++k) seq.push_back(Role::Clear);
    for (std::size_t k = 0; k < b.size(); ++k) {
        Role r = b[k];
        // One cap role becomes a lit pixel, then plain cap to the column's depth, then the edge if
        // there is one: depth 3 with an edge gives CapHi, Cap, Cap, CapEdge.
        if (r == Role::Cap) {
            seq.push_back(Role::CapHi);
            for (int d = 1; d < m.cap_depth[u]; ++d) seq.push_back(Role::Cap);
            if (m.cap_edge >= 0) seq.push_back(Role::CapEdge);
            continue;
        }
        int count = k == 0 ? first_count : 1;
        for (int c = 0; c < count; ++c) seq.push_back(r);
    }
    return seq;
}

// Gives None beyond the end of a band, so callers can tell "no band here" from a band that asks
// for Fill.
Role At(const std::vector<Role>& seq, int d) { return d < int(seq.size()) ? seq[std::size_t(d)] : Role::None; }

bool IsCap(Role r) { return r == Role::Cap || r == Role::CapHi || r == Role::CapEdge; }

// Role of pixel (x, y) of a frame with neighbours nb.
Role PixelRole(const Material& m, const NeighbourSet& nb, int x, int y) {
    if (m.liquid) {
        // The surface where the cell above is open; the outer columns of a
        // cell whose upper neighbour on that side is open continue the
        // surface of the cell beside it. Everything else is the calm body.
        const int u = x % P;
        const bool open_above = !nb.n || (x == 0 && nb.w && !nb.nw) || (x == 15 && nb.e && !nb.ne);
        if (!open_above) return Role::Fill;
        Role r = At(BandAt(m, 0, u, true), y);
        return r == Role::None ? Role::Fill : r;
    }
    bool west = x < 8, north = y < 8;
    // Distances are measured from the nearest outer side and run from 0 to 7 in both halves: x =
    // 15 gives 0 and x = 8 gives 7. One set of rules thus serves all four quadrants by mirroring.
    int dx = west ? x : 15 - x, dy = north ? y : 15 - y;
    bool h_same = west ? nb.w : nb.e;
    bool v_same = north ? nb.n : nb.s;
    bool diag = north ? (west ? nb.nw : nb.ne) : (west ? nb.sw : nb.se);
    int vside = north ? 0 : 2, hside = west ? 3 : 1;
    int u = x % P, v = y % P;
    if (h_same && v_same) {
        if (diag) return Role::Fill;
        // Inner corner: its outer column continues the edge of the cell
        // beside it, its outer row the edge of the cell above or below;
        // inside, the two bands meet along a diagonal.
        std::vector<Role> bv = BandAt(m, vside, u, false), bh = BandAt(m, hside, v, false);
        if (dx == 0) {
            Role r = At(bv, dy);
            return r == Role::None ? Role::Fill : r;
        }
        if (dy == 0) {
            Role r = At(bh, dx);
            return r == Role::None ? Role::Fill : r;
        }
        // The sum cuts the bands off along a slant. With bands three deep, the pixel at distances
        // 1 and 1 is still inside, but 2 and 1 is already fill.
        Role a = dx + dy < int(bv.size()) ? At(bv, dy) : Role::None;
        Role b = dx + dy < int(bh.size()) ? At(bh, dx) : Role::None;
        if (a != Role::None && (b == Role::None || dy <= dx)) return a;
        if (b != Role::None) return b;
        return Role::Fill;
    }
    // The surface flag makes no difference here, because BandAt applies the surface to the top
    // side alone.
    if (v_same) {  // open on the side only
        Role r = At(BandAt(m, hside, v, true), dx);
        return r == Role::None ? Role::Fill : r;
    }
    if (h_same) {  // open above or below only
        Role r = At(BandAt(m, vside, u, true), dy);
        return r == Role::None ? Role::Fill : r;
    }
    // Outer corner, chamfered.
    if (m.round > 0) {
        // With round 2, the pixels at distances (0,0), (1,0) and (0,1) are clear and the slant
        // (2,0), (1,1), (0,2) is outline. Round 0 leaves the corner square.
        if (dx + dy < m.round) return Role::Clear;
        if (dx + dy == m.round) return m.bands[0][0];
    }
    std::vector<Role> bv = BandAt(m, vside, u, true), bh = BandAt(m, hside, v, true);
    Role a = At(bv, dy), b = At(bh, dx);
    // A dip in the surface stays open right up to the side; without this test the side band would
    // fill it.
    if (a == Role::Clear) return Role::Clear;
    if (a == Role::None && b == Role::None) return Role::Fill;
    if (a == Role::None) return b;
    if (b == Role::None) return a;
    Role first = m.bands[0][0];
    // The outline wins over shading from either side. At the left side, three pixels down, the top
    // band may already ask for shading, but the side asks for outline and gets it.
    if (a == first || b == first) {
        if (a == first && (b != first || dy <= dx)) return a;
        return b;
    }
    // The cap covers the side band's shading, so it reaches across to the outline. In other cases
    // the nearer side decides, and a tie goes to the top or bottom.
    if (IsCap(a)) return a;
    return dy <= dx ? a : b;
}

// Shading moves from the texture's own entry, so the grain stays visible in it, and the clamp
// holds it at the ends of the ramp: on six colours, entry 5 plus 2 stays 5. A special colour is
// not shaded, and outline, dark, light and cap ignore it.
Rgba Colour(const Material& m, Role r, const Tex& t, int cap_shade) {
    auto ramp = [&](int i) { return m.ramp[std::size_t(std::clamp(i, 0, int(m.ramp.size()) - 1))]; };
    auto cap = [&](int i) { return m.cap_ramp[std::size_t(std::clamp(i, 0, int(m.cap_ramp.size()) - 1))]; };
    Rgba c;
    bool special = t.special >= 0;
    Rgba sc = special ? m.specials[std::size_t(t.special)] : Rgba{};
    switch (r) {
        case Role::None:
        case Role::Fill: c = special ? sc : ramp(t.idx); break;
        case Role::Clear: return kClear;
        case Role::Out: c = m.outline; break;
        case Role::Hi: c = special ? sc : ramp(t.idx + 2); break;
        case Role::Hi2: c = special ? sc : ramp(t.idx + 1); break;
        case Role::Sh: c = special ? sc : ramp(t.idx - 1); break;
        case Role::Sh2: c = special ? sc : ramp(t.idx - 2); break;
        case Role::Dark: c = ramp(0); break;
        case Role::Light: c = ramp(int(m.ramp.size()) - 1); break;
        case Role::Cap: c = cap(cap_shade); break;
        case Role::CapHi: c = cap(cap_shade + 1); break;
        case Role::CapEdge: c = cap(m.cap_edge); break;
    }
    // PixelRole's fallback None counts as Fill here too. Clear has already returned and has no
    // opacity.
    auto it = m.opacity.find(r == Role::None ? Role::Fill : r);
    // Scales the colour's own alpha: 255 at an opacity of 0.5 gives 127.5, rounded to 128.
    if (it != m.opacity.end()) c.a = std::uint8_t(std::lround(c.a * it->second));
    return c;
}

}  // namespace

Image MakeAutotile(const std::string& path, int phase) {
    Material m = ParseMaterial(path);
    if (phase < 0 || phase >= m.phases)
        Fail(path, "phase " + std::to_string(phase) + " is outside the material's " + std::to_string(m.phases) + " phases");
    double t = 0;
    // A loop stops short of 1, which would repeat phase 0: four phases give 0, 0.25, 0.5 and 0.75.
    // Pingpong includes both ends: 0, 1/3, 2/3 and 1. A single phase stays at 0, which also avoids
    // dividing by zero.
    if (m.phases > 1) t = m.pingpong ? double(phase) / (m.phases - 1) : double(phase) / m.phases;
    TexMap T = BuildTexture(m, t);
    // BandAt reads this offset, so it must be set before the first PixelRole. A travel of 1 at t =
    // 0.25 is 3.75 columns, rounded to 4, because the surface moves by whole pixels.
    m.surface_offset = int(std::lround(m.liquid_travel * P * t));
    Image out(16 * kAutotileFrames, 16);
    for (int f = 0; f < kAutotileFrames; ++f) {
        NeighbourSet nb = AutotileNeighbours(f);
        // The frame number and the material's seed pick the variant, so a frame looks the same on
        // each run and in each phase. The variant affects decoration alone; texture and bands must
        // agree between frames.
        int variant = int(Hash(std::uint32_t(f), m.seed, 31) % std::uint32_t(m.variants));
        // The roles are kept for the whole frame because the decoration below asks what lies under
        // each of its pixels.
        std::array<std::array<Role, 16>, 16> roles;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) roles[y][x] = PixelRole(m, nb, x, y);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int u = x % P, v = y % P;
                out.At(f * 16 + x, y) = Colour(m, roles[y][x], T[v][u], CapShade(m, u, v, t));
            }
        // Decoration of this frame's variant: inside the cell only (away
        // from the joins) and only on plain fill or on the cap.
        for (std::size_t di = 0; di < m.decor.size(); ++di) {
            const Decor& d = m.decor[di];
            for (int k = 0; k < d.count; ++k) {
                std::uint32_t s = Hash(d.seed, std::uint32_t(variant), std::uint32_t(k), std::uint32_t(di));
                // Centres lie from 2 to 12 both ways, so a flower's petals reach 1 to 13 and stay
                // off the outer pixels. On a cap the rows are 1 to 3, near the top where the cap
                // is.
                int x = 2 + int(s % 11), y = 2 + int((s >> 8) % 11);
                if (d.on_cap) y = 1 + int((s >> 16) % 3);
                auto put = [&](int px, int py, int special) {
                    // Pixels 0 and 15 are shared with the cells beside this one, so nothing is
                    // drawn there. A flower in row 1 loses its upper petal to this test.
                    if (px < 1 || py < 1 || px > 14 || py > 14) return;
                    Role r = roles[std::size_t(py)][std::size_t(px)];
                    // Each pixel is tested on its own, so an item may be cut off or vanish; the
                    // count in the source is a maximum. Accepted pixels take the special colour as
                    // it is, without the role's opacity.
                    bool ok = d.on_cap ? IsCap(r) : r == Role::Fill;
                    if (ok) out.At(f * 16 + px, py) = m.specials[std::size_t(special)];
                };
                if (d.kind == Decor::Spots) {
                    put(x, y, d.colour);
                    if (d.colour2 >= 0) put(x + 1, y, d.colour2);
                } else {
                    put(x - 1, y, d.colour), put(x + 1, y, d.colour), put(x, y - 1, d.colour), put(x, y + 1, d.colour);
                    // The centre is drawn after the petals and falls back to their colour when no
                    // second one was given.
                    put(x, y, d.colour2 >= 0 ? d.colour2 : d.colour);
                }
            }
        }
    }
    return out;
}

}  // namespace kwtools::art
