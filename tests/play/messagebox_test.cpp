// Message boxes: the texts, which box a bumped block opens, the opening and
// closing, the text kept inside the panel and the exploding blocks.
#include <cctype>
#include <map>

#include "play/firebomb.h"
#include "play/blocks.h"
#include "play/messagebox.h"
#include "play/playlevel_support.h"

namespace {

using kwtest::PlayTest;

// Each test starts in the same room, but level_grid, effect_list, current_world and current_level
// are globals that tests change freely. Within one test, an earlier bump or hint therefore still
// counts until the test clears or overwrites it.
class MessageBoxes : public PlayTest {
protected:
    // The base set-up runs first, so nothing it does to the grid can overwrite the room. Rows 0 to
    // 2 are not written here and keep what the base left.
    void SetUp() override {
        PlayTest::SetUp();
        // A walled room of empty cells.
        for (int c = 0; c < kw::GRID_COLUMNS; ++c)
            for (int r = 3; r < kw::GRID_ROWS; ++r)
                kw::level_grid[c][r][0] = (r == 3 || r == 26 || c == 0 || c == 39) ? "1" : "0";
    }
    // A message block at the cell, bumped from below.
    static void Bump(int col, int row, bool bomb = false) {
        // Slot 0 takes the block's code and slot 2 the bomb mark. Create takes pixels, not cells:
        // cell (10, 12) becomes (160, 192). Writing the mark on both paths stops one left by an
        // earlier bump of the same cell from surviving.
        kw::level_grid[col][row][0] = "Pr";
        kw::level_grid[col][row][2] = bomb ? "bomb" : "";
        kw::hitMsgBlock::Create(col * 16, row * 16, 0);
    }
    // The world and level stay set after the call, so a box created later in the same test uses
    // them too. The local flag starts at 0 on each call, so a text that leaves it alone reads as
    // not rogue.
    static std::vector<std::string> Hint(int world, int level, int* rogue = nullptr) {
        kw::current_world = world;
        kw::current_level = level;
        int r = 0;
        auto lines = kw::MessageBox::CreateMessage(r);
        if (rogue) *rogue = r;
        return lines;
    }
};

// The hints' keys and line counts, and the world count of the secret texts.
const std::map<int, int> HINT_LINES = {
    {101, 7},  {102, 7},  {103, 7},  {104, 7},  {105, 7},  {106, 6},  {107, 7},  {108, 7},  {109, 7},
    {203, 7},  {205, 7},  {206, 7},  {209, 7},  {303, 7},  {304, 7},  {305, 7},  {308, 7},  {310, 7},
    {401, 7},  {405, 7},  {407, 7},  {408, 7},  {502, 7},  {505, 7},  {601, 7},  {602, 7},  {701, 7},
    {802, 6},  {804, 6},  {805, 4},  {807, 7},  {809, 7},  {903, 7},  {907, 7},  {1006, 7}, {1007, 7},
    {1009, 5}, {1101, 7}, {1108, 6}, {1204, 7}, {1206, 7}, {1309, 4}, {1410, 7},
};

// The limit of 36 comes from the panel's inner width, 288 pixels at 8 pixels a character. Blank
// lines are allowed as spacing, but a text made of nothing else fails.
void ExpectReadable(const std::vector<std::string>& lines, const std::string& what) {
    bool any_text = false;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 36u) << what << ": \"" << line << "\"";
        // The character is unsigned because std::islower is undefined for negative values, which a
        // plain char above 127 can have. The range ends at 96, just below 'a'.
        for (unsigned char ch : line) {
            // Capitals, digits and the punctuation of the bitmap font.
            EXPECT_TRUE(ch >= 32 && ch <= 96 && !std::islower(ch)) << what << ": \"" << line << "\"";
        }
        if (!line.empty()) any_text = true;
    }
    EXPECT_TRUE(any_text) << what;
}

TEST_F(MessageBoxes, EveryHintAndSecretTextFitsThePanel) {
    for (const auto& [key, count] : HINT_LINES) {
        // A key is world * 100 + level, so 1410 gives world 14, level 10.
        const auto lines = Hint(key / 100, key % 100);
        EXPECT_EQ(int(lines.size()), count) << key;
        // The placeholder is short and in capitals, so it would pass ExpectReadable; it has to be
        // ruled out by its wording.
        EXPECT_NE(lines[0], "*MESSAGE UNAVAILABLE*") << key;
        ExpectReadable(lines, "hint " + std::to_string(key));
    }
    for (int world = 1; world <= 15; ++world) {
        kw::current_world = world;
        const auto lines = kw::MessageBox::CreateSecretMessage();
        EXPECT_EQ(lines.size(), 7u) << world;
        ExpectReadable(lines, "secret " + std::to_string(world));
    }
}

TEST_F(MessageBoxes, TheTrapHintsExplodeAndSayWhatTheySay) {
    int rogue = 0;
    auto lines = Hint(8, 7, &rogue);
    EXPECT_EQ(rogue, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"BE CAREFUL!", "SOME MESSAGES ARE ACTUALLY DANGEROUS",
                                               "AND COULD EXPLODE!", "", "YOU KNEW THAT? OH DEAR...",
                                               "IN THAT CASE, THIS MESSAGE WILL", "SELF-DESTRUCT AS WELL!"}));
    // The leading spaces are part of the text, since they place each line within the panel. The
    // last line is 33 spaces and three dots, exactly the 36 characters allowed.
    lines = Hint(8, 9, &rogue);
    EXPECT_EQ(rogue, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"", "", "      HA HA HA! TRICKED YOU!", "",
                                               "   YOU THOUGHT THIS WAS A BOMB!", "",
                                               std::string(33, ' ') + "..."}));
    // World 8, level 8 has no entry in HINT_LINES, so this also shows that a place without a hint
    // leaves the flag at 0 between two levels that set it.
    Hint(8, 8, &rogue);
    EXPECT_EQ(rogue, 0);
}

TEST_F(MessageBoxes, AMissingTextSaysSoWithItsPlace) {
    // 307 is not among the keys of HINT_LINES. The placeholder for a hint names world and level,
    // while the one for a secret text below names the world only.
    EXPECT_EQ(Hint(3, 7), (std::vector<std::string>{"*MESSAGE UNAVAILABLE*", "W:3 L:7"}));
    kw::current_world = 16;
    EXPECT_EQ(kw::MessageBox::CreateSecretMessage(), (std::vector<std::string>{"*MESSAGE UNAVAILABLE*", "W:16"}));
}

TEST_F(MessageBoxes, TheBumpedBlockChoosesTheBox) {
    // Nothing has been bumped yet, and 0 stands for that. 1 is a plain message block and 2 a
    // bomb-marked one.
    EXPECT_EQ(kw::MessageBox::BlockHit(), 0);
    kw::current_world = 1;
    kw::current_level = 1;
    Bump(10, 12);
    EXPECT_EQ(kw::MessageBox::BlockHit(), 1);
    auto box = kw::MessageBox::Create(kw::MessageBox::HINT);
    // Create is given no position, so the box takes it from the bumped block: the middle of cell
    // (10, 12) is 10 * 16 + 8 = 168 and 12 * 16 + 8 = 200. Explode later works outwards from this
    // point.
    EXPECT_EQ(box->msg_x, 168);
    EXPECT_EQ(box->msg_y, 200);
    EXPECT_EQ(box->messages[0], "WELCOME TO THE SNOWY WORLD, FRIEND!");
    EXPECT_EQ(box->rogue, 0);
    box = kw::MessageBox::Create(kw::MessageBox::SECRET);
    EXPECT_EQ(box->messages[0], "WELL DONE, YOU FOUND A SECRET ROOM!");

    // A bomb-marked block wins over the secret text, and only its first hit.
    kw::effect_list.Clear();
    Bump(20, 12, true);
    EXPECT_EQ(kw::MessageBox::BlockHit(), 2);
    box = kw::MessageBox::Create(kw::MessageBox::SELF_DESTRUCT);
    EXPECT_EQ(box->rogue, 1);
    EXPECT_EQ(box->messages[3], "  THIS MESSAGE WILL SELF-DESTRUCT.");
    EXPECT_TRUE(box->messages[0].empty());
    kw::effect_list.Clear();
    Bump(20, 12, false);
    kw::level_grid[20][12][2].clear();
    // The earlier hit has to leave the list before the new one is created, so that BlockHit can
    // only answer for a block whose mark was already gone when it was bumped.
    kw::effect_list.Clear();
    kw::hitMsgBlock::Create(20 * 16, 12 * 16, 0);
    EXPECT_EQ(kw::MessageBox::BlockHit(), 1);
}

// current_height is half the panel's height, so the 9 and 64 checked here mean 18 and 128 pixels.
// The limit of 100 frames ends the loops if a box never finishes moving.
TEST_F(MessageBoxes, ABoxOpensInNineteenFramesAndClosesOnlyOnceFullyOpen) {
    Bump(10, 12);
    auto box = kw::MessageBox::Create(kw::MessageBox::HINT);
    int frames = 0;
    while (!box->IsFullyOpen() && frames < 100) {
        // Asking on each opening frame and still finding close at 0 afterwards shows that an early
        // request is dropped, not kept until the box is open.
        box->CloseTable();  // ignored while opening
        box->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 19);
    EXPECT_EQ(box->current_height, 64);
    EXPECT_EQ(box->close, 0);
    box->CloseTable();
    // CloseTable only starts the closing; the box counts as closed after Update has shrunk it back
    // to its smallest height.
    EXPECT_FALSE(box->IsClosed());
    frames = 0;
    while (!box->IsClosed() && frames < 100) {
        box->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 19);
    EXPECT_EQ(box->current_height, 9);
}

TEST_F(MessageBoxes, TheTextStaysInsideThePanel) {
    Bump(10, 12);
    auto box = kw::MessageBox::Create(kw::MessageBox::HINT);
    // Two characters more than fit: drawn from x 184, 38 characters would reach 184 + 304 = 488,
    // while the inner area ends at 184 + 288 = 472. The scan below runs to x 489 to catch the
    // overflow.
    box->messages[0] = std::string(38, '#');
    // Setting the full half height directly skips the opening frames, during which the top line
    // would still be cut off.
    box->current_height = 64;
    plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
    box->Draw();
    int white_inside = 0, white_outside = 0;
    for (int y = 192; y < 208; ++y)
        for (int x = 176; x < 490; ++x) {
            int a, r, g, b;
            plat::Unpremultiply(plat::Screen().At(x, y), a, r, g, b);
            // The panel's blues have little red, so the threshold counts only the white of the
            // text. The conditional picks which of the two counters is increased.
            if (r > 240 && g > 240 && b > 240) (x < 472 ? white_inside : white_outside) += 1;
        }
    EXPECT_GT(white_inside, 0);
    EXPECT_EQ(white_outside, 0) << "36 characters of 8 pixels, cut at x 472";
    int vx, vy, vw, vh;
    plat::GetViewport(vx, vy, vw, vh);
    // Draw narrows the viewport to clip the text and must put the full screen back, or whatever is
    // drawn next would be clipped as well.
    EXPECT_EQ(vw, 640);
    EXPECT_EQ(vh, 480);
}

TEST_F(MessageBoxes, AnExplodingBlockSetsOnlyTheEmptyCellsAroundItOnFire) {
    LoadSoundEffects();
    Bump(10, 12, true);
    auto box = kw::MessageBox::Create(kw::MessageBox::SELF_DESTRUCT);
    // The box already holds its position, so the bumped block can go. With the list empty, the
    // count of BoomEffect at the end covers this explosion alone.
    kw::effect_list.Clear();
    // The block's own cell does not hold "0", yet the loop expects "Q" at offset (0, 0): the
    // explosion replaces the block as well as the empty cells.
    kw::level_grid[10][12][0] = "c";
    kw::level_grid[11][12][0] = "1";   // a wall beside it
    kw::level_grid[9][11][0] = "A";    // a coin
    kw::level_grid[12][14][0] = "Ia";  // an attack item is not destroyed
    kw::level_grid[11][13][1] = "7";
    box->Explode();
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const std::string& code = kw::level_grid[10 + dx][12 + dy][0];
            // The blast is a 5 x 5 square without its four corners, 21 cells. Offset (2, 1) is
            // inside and (2, 2) is not.
            const bool in_blast = std::abs(dx) <= 2 && std::abs(dy) <= 2 && !(std::abs(dx) == 2 && std::abs(dy) == 2);
            std::string want = in_blast ? "Q" : "0";
            if (dx == 1 && dy == 0) want = "1";
            if (dx == -1 && dy == -1) want = "A";
            if (dx == 2 && dy == 2) want = "Ia";
            EXPECT_EQ(code, want) << dx << "," << dy;
        }
    EXPECT_EQ(kw::level_grid[11][13][1], "7") << "nothing is re-tiled";
    EXPECT_EQ(CountOf<kw::BoomEffect>(), 1);
    EXPECT_TRUE(SoundPlaying(37));
}

TEST_F(MessageBoxes, AnExplosionAtTheGridsCornerStaysInsideIt) {
    kw::ClearLevelGrid();
    kw::level_grid[0][0][0] = "0";
    kw::level_grid[1][1][0] = "0";
    kw::level_grid[39][26][0] = "0";
    // These are pixel positions: (0, 0) lies in the first cell and (639, 431) in the last, 639 /
    // 16 = 39 and 431 / 16 = 26. The other two lie off the grid altogether. Every offset has to be
    // checked against the 40 x 27 cells before it is written.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{-40, -40}, std::pair{639, 431}, std::pair{5000, 5000}}) {
        kw::MessageBox box;
        box.msg_x = x;
        box.msg_y = y;
        box.Explode();
    }
    EXPECT_EQ(kw::level_grid[0][0][0], "Q");
    EXPECT_EQ(kw::level_grid[1][1][0], "Q");
    EXPECT_EQ(kw::level_grid[39][26][0], "Q");
}

TEST_F(MessageBoxes, TheExplosionsRingsFadeOverThirtyFramesAndGo) {
    kw::BoomEffect::Create(320, 240);
    auto boom = FirstOf<kw::BoomEffect>();
    auto link = kw::effect_list.FindLink(boom.get());
    int calls = 0;
    while (!link->Removed() && calls < 100) {
        boom->Update(link);
        ++calls;
    }
    // The rings are invisible from the thirtieth update on, but the effect takes itself off the
    // list only at the thirty-fifth.
    EXPECT_EQ(calls, 35);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
}

TEST_F(MessageBoxes, ABombOfTheBossChangesTheCellsByItsSeverity) {
    // 5 x 5 without corners, row by row from the top.
    int dx, dy;
    // The rows hold 3, 5, 5, 5 and 3 cells, so they start at indices 0, 3, 8, 13 and 18. Index 17
    // is the fifth cell of the fourth row, hence (2, 1).
    kw::ExplosionOffset(0, dx, dy);
    EXPECT_EQ(std::pair(dx, dy), std::pair(-1, -2));
    kw::ExplosionOffset(3, dx, dy);
    EXPECT_EQ(std::pair(dx, dy), std::pair(-2, -1));
    kw::ExplosionOffset(17, dx, dy);
    EXPECT_EQ(std::pair(dx, dy), std::pair(2, 1));
    kw::ExplosionOffset(20, dx, dy);
    EXPECT_EQ(std::pair(dx, dy), std::pair(1, 2));

    // Glass always shatters; walls stay; only fire with severity 0.
    plat::SeedRnd(11);
    // The outcome is drawn at random, so the blast is repeated from a fixed seed. The glass is put
    // back each round because it does not survive one.
    for (int round = 0; round < 20; ++round) {
        kw::level_grid[10][10][0] = "2";
        kw::level_grid[11][10][0] = "1";
        kw::BossFireBomb bomb;
        bomb.x = 168;
        bomb.y = 168;
        bomb.severity = 0;
        bomb.Explode();
        EXPECT_NE(kw::level_grid[10][10][0], "2");
        EXPECT_EQ(kw::level_grid[11][10][0], "1");
        for (int i = 0; i < 21; ++i) {
            kw::ExplosionOffset(i, dx, dy);
            const std::string& code = kw::level_grid[10 + dx][10 + dy][0];
            EXPECT_TRUE(code == "0" || code == "Q" || code == "1") << code;
        }
    }
}

}  // namespace

// The explosion's rings over black: the shade at the centre, which the two
// large circles always cover, runs from white through pale yellow, yellow,
// orange and red and fades out at the thirtieth frame; the circles jump 70
// degrees every second frame, 24 pixels from the centre.
TEST_F(MessageBoxes, TheExplosionsRingsRunThroughTheirColoursAndTurn) {
    kw::BoomEffect::Create(320, 240);
    auto boom = FirstOf<kw::BoomEffect>();
    auto link = kw::effect_list.FindLink(boom.get());
    auto rgb = [](int x, int y, int& r, int& g, int& b) {
        int a;
        plat::Unpremultiply(plat::Screen().At(x, y), a, r, g, b);
    };
    auto lit = [&](int x, int y) {
        int r, g, b;
        rgb(x, y, r, g, b);
        return r + g + b > 0;
    };
    // The loop stops at 34 because the thirty-fifth update removes the effect.
    for (int c = 1; c <= 34; ++c) {
        // Update draws as well as advances, so the screen is blacked out each time to keep earlier
        // rings from showing through.
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        boom->Update(link);
        int r, g, b;
        rgb(320, 240, r, g, b);
        const std::string at = "frame " + std::to_string(c) + ": " + std::to_string(r) + "," + std::to_string(g) +
                               "," + std::to_string(b);
        if (c >= 30) {
            EXPECT_EQ(r + g + b, 0) << at;
            continue;
        }
        ASSERT_GT(r, 0) << at;
        // Fading over black scales the three channels alike, so the ratios to red give the hue
        // whatever the fade. The checks above keep red from being 0 here. The colour changes every
        // five frames: frames 6 to 10 give case 1, and 26 to 29 the default.
        const double gr = double(g) / r, br = double(b) / r;
        switch ((c - 1) / 5) {
        case 0: EXPECT_TRUE(g == r && b == r) << at; break;                  // white
        case 1: EXPECT_TRUE(gr > 0.97 && br > 0.45 && br < 0.55) << at; break;  // pale yellow
        case 2: EXPECT_TRUE(gr > 0.97 && b == 0) << at; break;              // yellow
        case 3: EXPECT_TRUE(gr > 0.6 && gr < 0.72 && br > 0.16 && br < 0.26) << at; break;  // orange
        case 4: EXPECT_TRUE(gr > 0.45 && gr < 0.55 && b == 0) << at; break;  // deep orange
        default: EXPECT_TRUE(g == 0 && b == 0) << at; break;                 // red
        }
        if (c == 1) {
            // Turned 0 degrees: one circle above the centre, one below.
            EXPECT_TRUE(lit(320, 240 - 60));
            EXPECT_TRUE(lit(320, 240 + 60));
            EXPECT_FALSE(lit(320 - 60, 240));
        }
        // At 70 degrees the upper circle's centre is about 24 * sin 70 = 23 pixels right and 24 *
        // cos 70 = 8 up. The lit points lie about 60 pixels from the middle along that direction;
        // the point straight above is now some 56 pixels from the nearer circle's centre and stays
        // dark.
        if (c == 2) {
            // 70 degrees on: up and to the right, down and to the left.
            EXPECT_TRUE(lit(320 + 56, 240 - 20));
            EXPECT_TRUE(lit(320 - 56, 240 + 20));
            EXPECT_FALSE(lit(320, 240 - 60));
        }
    }
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
}

// What a bomb of the boss leaves in the 21 cells, over many explosions: acid
// only from severity 2, lava from severity 1, fire always; a hazard is now and
// then put out; a lying attack item is destroyed; the cells it changes are
// re-tiled, unlike the message boxes' fire-only bombs.
TEST_F(MessageBoxes, ABombsSeverityDecidesWhichHazardsItLeaves) {
    // The four flags say whether a code must turn up at least once or not at all among 60 rounds
    // of 21 cells. Cells left as they were count too: severity 0 over "R" expects lava, although
    // severity 0 puts none on empty cells.
    const struct {
        int severity;
        const char* before;
        bool fire, lava, acid, empty;
    } cases[] = {
        {0, "0", true, false, false, true},  {1, "0", true, true, false, true},
        {2, "0", true, true, true, true},    {0, "R", true, true, false, true},
        {0, "S", true, false, true, true},   {2, "Q", true, true, true, true},
        {4, "R", false, true, false, false},  // fire only, on empty cells only
    };
    plat::SeedRnd(5);
    for (const auto& c : cases) {
        bool seen_fire = false, seen_lava = false, seen_acid = false, seen_empty = false;
        for (int round = 0; round < 60; ++round) {
            // Each explosion changes the cells, so all 21 are refilled before the next one. The
            // corners are not filled and keep the "0" from SetUp, which the check after the blast
            // relies on.
            for (int i = 0; i < 21; ++i) {
                int dx, dy;
                kw::ExplosionOffset(i, dx, dy);
                kw::level_grid[20 + dx][14 + dy][0] = c.before;
            }
            kw::BossFireBomb bomb;
            bomb.x = 20 * 16 + 8;
            bomb.y = 14 * 16 + 8;
            bomb.severity = c.severity;
            bomb.Explode();
            for (int i = 0; i < 21; ++i) {
                int dx, dy;
                kw::ExplosionOffset(i, dx, dy);
                const std::string& code = kw::level_grid[20 + dx][14 + dy][0];
                seen_fire |= code == "Q";
                seen_lava |= code == "R";
                seen_acid |= code == "S";
                seen_empty |= code == "0";
            }
            for (auto [dx, dy] : {std::pair{-2, -2}, std::pair{2, -2}, std::pair{-2, 2}, std::pair{2, 2}})
                ASSERT_EQ(kw::level_grid[20 + dx][14 + dy][0], "0") << "the corners of the 5 x 5 block stay";
        }
        const std::string what = "severity " + std::to_string(c.severity) + " over \"" + c.before + "\"";
        EXPECT_EQ(seen_fire, c.fire) << what;
        EXPECT_EQ(seen_lava, c.lava) << what;
        EXPECT_EQ(seen_acid, c.acid) << what;
        EXPECT_EQ(seen_empty, c.empty) << what;
    }
    kw::effect_list.Clear();

    // A lying attack item goes; the shattered glass's neighbours get new frames.
    kw::level_grid[10][10][0] = "Ia";
    // From column 10 the blast reaches two cells, so the glass in columns 11 and 12 goes and that
    // in 13 and 14 stays. "99" is no autotile frame, as those end at 46, so a retiled cell cannot
    // keep it by chance.
    for (int col = 11; col <= 14; ++col) {
        kw::level_grid[col][10][0] = "2";
        kw::level_grid[col][10][1] = "99";
    }
    kw::BossFireBomb bomb;
    bomb.x = 10 * 16 + 8;
    bomb.y = 10 * 16 + 8;
    bomb.Explode();
    EXPECT_NE(kw::level_grid[10][10][0], "Ia");
    EXPECT_NE(kw::level_grid[12][10][0], "2") << "glass in reach shatters";
    EXPECT_EQ(kw::level_grid[13][10][0], "2") << "out of reach";
    EXPECT_NE(kw::level_grid[13][10][1], "99") << "re-tiled beside the shattered glass";
}

// The panel grows from the middle, 18 to 128 pixels tall, and the text shows
// only inside its inner area: the box against the same panel and lines drawn
// one by one at three heights.
TEST_F(MessageBoxes, ThePanelAndItsLinesAtEachHeight) {
    Bump(10, 12);
    kw::current_world = 1;
    kw::current_level = 1;
    auto box = kw::MessageBox::Create(kw::MessageBox::HINT);
    for (int h : {9, 30, 64}) {
        box->current_height = h;
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        kw::DrawPanel(176, 248 - h, 304, 2 * h, 0x5555FF, 0x4040FF, 1);
        // The inner area starts 8 pixels inside the panel. At half height 30 it covers y 226 to
        // 269, so the line at 224 loses its top two rows and the line at 192 is hidden. At 64 it
        // is 112 pixels tall, room for seven lines of 16.
        kw::ApplyCenteredViewport(184, 256 - h, 288, 2 * h - 16);
        for (int i = 0; i < 7; ++i)
            if (!box->messages[i].empty()) kw::large_font->draw(box->messages[i], 184, 192 + 16 * i);
        kw::ApplyCenteredViewport(0, 0, 640, 480);
        // This is a copy of the pixels, so refilling the screen for the box's own drawing leaves
        // the expected picture intact.
        const plat::PixelBuffer want = plat::Screen().pixels;
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        box->Draw();
        EXPECT_TRUE(plat::Screen().pixels == want) << "half height " << h;
    }
}
