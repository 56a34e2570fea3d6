// The music score format: what a good score holds, and where a bad one fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/temp_dir.h"
#include "tools/music/render.h"
#include "tools/music/score.h"

namespace music = kwtools::music;

namespace {

// The counts in the first test are worked out from this text, so a change here moves them. A meter
// of 4 with 4 steps to the beat makes a 16-step bar. The first bar of tune fills it exactly: 4 + 4
// + 2 + 2 + 2 + 2 steps, where E5 and F#5 give no length and take the one before them. In prog the
// 8 of the first chord carries over the same way, so four chords cover 32 steps, or two bars.
const char* kGood = R"(tempo 105
meter 4
steps 4
voice lead pulse duty=25 vol=0.5 vib=0.1
voice bass triangle
voice kit drums
pattern tune
  C5:4 E5 G5:2 F#5 ~:2 r:2 | [C4,E4,G4]:16 |
end
drums groove
  k...s...k.k.s... |
  h.h.h.h.h.h.h.h. |
end
chords prog
  C:8 Am F/A G7 |
end
arp sparkle prog style=up rate=2 oct=5
bass walk prog style=walk
pad soft prog oct=4 tones=3
section A 2
  lead: tune
  bass: walk
  kit: groove*2
end
section B 2
  lead: sparkle-12
  kit: - groove
end
loop "tiny L.ogg" = A B*2
once "jingle.ogg" = A
)";

TEST(MusicScore, GoodScoreParsesIntoPatternsGeneratorsAndFiles) {
    music::Score s = music::ParseScoreText(kGood, "good.kwm");
    EXPECT_EQ(s.SamplesPerStep(), 6300);  // 44100 * 60 / (105 * 4)
    EXPECT_EQ(s.BarSteps(), 16);
    ASSERT_EQ(s.voices.size(), 3u);
    // The score writes duty as a percentage and the voice holds a fraction: 25 becomes 0.25.
    EXPECT_FLOAT_EQ(s.voices[0].duty, 0.25f);
    EXPECT_EQ(s.voices[2].wave, music::Wave::Drums);

    const music::Pattern& tune = s.patterns.at("tune");
    EXPECT_EQ(tune.length, 32);
    // The five are C5, E5, G5, F#5 and the bracketed chord. The tie lengthens F#5 from 2 steps to
    // 4 instead of adding a note, the rest only moves time on, and the chord is one note with
    // three pitches.
    ASSERT_EQ(tune.notes.size(), 5u);
    EXPECT_EQ(tune.notes[0].pitches[0], 72.0f);  // C5
    EXPECT_EQ(tune.notes[1].length, 4);          // E5 keeps the last length
    EXPECT_EQ(tune.notes[3].pitches[0], 78.0f);  // F#5, not a comment
    EXPECT_EQ(tune.notes[3].length, 4);          // tied over two more steps
    // The sounding notes and the rest before the chord add up to 4 + 4 + 2 + 4 + 2 = 16, so it
    // starts on the second bar.
    EXPECT_EQ(tune.notes[4].start, 16);
    EXPECT_EQ(tune.notes[4].pitches.size(), 3u);

    const music::Pattern& groove = s.patterns.at("groove");
    // The two drum rows lie on top of each other over the same 16 steps, so the length is one bar
    // and not two.
    EXPECT_EQ(groove.length, 16);
    EXPECT_EQ(groove.notes.size(), 13u);  // 5 kick and snare hits, 8 hats

    // The arpeggio plays every second step of 32: C E G C' over C, then A C E A'.
    const music::Pattern& arp = s.patterns.at("sparkle");
    // 32 steps at one note every 2 steps give 16 notes. Each chord lasts 8 steps and so gets 4 of
    // them, which puts the start of the second chord at index 4.
    ASSERT_EQ(arp.notes.size(), 16u);
    EXPECT_EQ(arp.notes[0].pitches[0], 72.0f);
    EXPECT_EQ(arp.notes[3].pitches[0], 84.0f);
    EXPECT_EQ(arp.notes[4].pitches[0], 81.0f);  // A5 starts the Am chord
    // The walking bass uses the slash bass A under F/A and steps into the next chord.
    const music::Pattern& walk = s.patterns.at("walk");
    // One note for each 4-step beat makes 8 over the 32 steps, two to a chord. Index 4 is
    // therefore the first note under F/A, and index 7 is the last note before the progression
    // comes round to its opening C again.
    ASSERT_EQ(walk.notes.size(), 8u);
    EXPECT_EQ(walk.notes[0].pitches[0], 36.0f);  // C2
    EXPECT_EQ(walk.notes[4].pitches[0], 45.0f);  // A2 under F/A
    EXPECT_EQ(walk.notes[7].pitches[0], 37.0f);  // a half step above the C that follows G7
    const music::Pattern& pad = s.patterns.at("soft");
    // The pad holds one note for each chord symbol, and tones=3 sets how many pitches are stacked
    // in it.
    ASSERT_EQ(pad.notes.size(), 4u);
    EXPECT_EQ(pad.notes[0].pitches.size(), 3u);

    ASSERT_EQ(s.outputs.size(), 2u);
    EXPECT_EQ(s.outputs[0].file, "tiny L.ogg");
    // B*2 is written out as two entries, so code that walks the sections needs no repeat count.
    // The parentheses around the vector keep the commas in its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(s.outputs[0].sections, (std::vector<std::string>{"A", "B", "B"}));
    // Three sections of 2 bars make 6 bars, so 6 * 16 * 6300 = 604800 frames, about 13.7 seconds.
    EXPECT_EQ(music::SectionFrames(s, s.outputs[0].sections), 6 * 16 * 6300);
}

TEST(MusicScore, NoteNames) {
    // A note number is 12 * (octave + 1) plus the semitone within the octave: F#3 is 48 + 6 = 54.
    // B#3 spills into the next octave, 48 + 11 + 1 = 60, and C-1 and G9 are the two ends of the
    // range 0 to 127.
    struct Case { const char* text; int midi; } cases[] = {
        {"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb2", 46}, {"C-1", 0}, {"B#3", 60}, {"G9", 127},
    };
    for (const auto& c : cases) {
        // No note has the number -1, so a call that reports success without setting the result
        // fails the comparison.
        int m = -1;
        EXPECT_TRUE(music::ParseNoteName(c.text, &m)) << c.text;
        EXPECT_EQ(m, c.midi) << c.text;
    }
    // These cover a letter outside A to G, a missing octave, a lower-case letter, a missing letter
    // and trailing text. G#9 is well formed but would be 128, one past the top of the range.
    for (const char* bad : {"H4", "C", "c4", "C#", "4", "C4x", "G#9"}) {
        int m;
        EXPECT_FALSE(music::ParseNoteName(bad, &m)) << bad;
    }
}

TEST(MusicScore, BadScoresNameFileAndLine) {
    const std::string head = "tempo 120\nvoice lead pulse\nvoice kit drums\n";  // lines 1-3
    struct Case { std::string body; int line; const char* words; } cases[] = {
        {"pattern p\n  C4:4 H4\nend\n", 5, "not a note"},
        {"pattern p\n  C4:4 C4:0\nend\n", 5, "bad length"},
        {"pattern p\n  C4:4 | C4\nend\nsection A 1\n  lead: p\nend\nloop \"a.ogg\" = A\n", 5, "not on a bar"},
        {"pattern p\n  C4:16\nend\nsection A 1\n  lead: p*2\nend\nloop \"a.ogg\" = A\n", 8, "longer than its 1 bars"},
        {"section A 1\n  lead: nothing\nend\nloop \"a.ogg\" = A\n", 5, "unknown pattern 'nothing'"},
        {"section A 1\n  flute: -\nend\n", 5, "unknown voice 'flute'"},
        {"drums g\n  k.q.\nend\n", 5, "unknown drum 'q'"},
        {"chords c\n  C:16 Xm\nend\n", 5, "not a chord"},
        {"chords c\n  C:16 Cfoo\nend\n", 5, "unknown chord kind"},
        {"arp a missing\n", 4, "unknown chords"},
        {"voice lead pulse\n", 4, "defined twice"},
        {"voice v pulse duty=abc\n", 4, "not a number"},
        {"tempo 900\n", 4, "out of range"},
        {"pattern p\n  C4\n", 4, "without 'end'"},
        {"fanfare loud\n", 4, "unknown statement"},
        {"drums g\n  k...\nend\nsection A 1\n  lead: g\nend\nloop \"a.ogg\" = A\n", 8, "drum groove"},
        {"section A 1\nend\nloop \"a.ogg\" = A B\n", 6, "unknown section 'B'"},
        {"section A 1\nend\nintro \"a.ogg\" = A\n", 1, "needs a loop"},
        {"section A 1\nend\n", 1, "makes no file"},
    };
    for (const auto& c : cases) {
        try {
            music::ParseScoreText(head + c.body, "bad.kwm");
            // Reached only when the parser returns normally. The failure does not throw, so the
            // loop goes on to the next case.
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const kwtools::SourceError& e) {
            EXPECT_EQ(e.file(), "bad.kwm") << c.body;
            EXPECT_EQ(e.line(), c.line) << c.body << " -> " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
            // Searching backwards from position 0 can only match at the very start, so this is a
            // starts-with test: the message has to open with file and line, the form editors can
            // jump to.
            EXPECT_EQ(std::string(e.what()).rfind("bad.kwm:" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
        }
    }
}

TEST(MusicScore, IncludesAreReadBesideTheScoreAndTheirErrorsNameThem) {
    kwtest::TempDir dir;
    {
        // Each stream is a temporary that closes at its semicolon, so the files are complete on
        // disk before the parser opens them.
        std::ofstream(dir.path() + "/kit.kwi") << "voice kit drums\ndrums g\n  k...s...k...s...\nend\n";
        std::ofstream(dir.path() + "/song.kwm") << "include kit.kwi\nsection A 1\n  kit: g\nend\nloop \"x.ogg\" = A\n";
        std::ofstream(dir.path() + "/broken.kwi") << "\n\ndrums g\n  k.z.\nend\n";
        std::ofstream(dir.path() + "/other.kwm") << "include broken.kwi\n";
    }
    music::Score s = music::ParseScoreFile(dir.path() + "/song.kwm");
    EXPECT_EQ(s.patterns.at("g").notes.size(), 4u);
    ASSERT_EQ(s.includes.size(), 1u);
    try {
        music::ParseScoreFile(dir.path() + "/other.kwm");
        ADD_FAILURE() << "accepted a bad include";
    } catch (const kwtools::SourceError& e) {
        EXPECT_EQ(e.file(), dir.path() + "/broken.kwi");
        EXPECT_EQ(e.line(), 4);
    }
    // A score that cannot be opened throws the same error type as a bad line, so callers need only
    // one handler.
    EXPECT_THROW(music::ParseScoreFile(dir.path() + "/none.kwm"), kwtools::SourceError);
}

#ifdef KW_MUSIC_EXE
// Built only where KW_MUSIC_EXE is defined, since the test starts the real program.
TEST(MusicScore, ToolReportsABadScoreAndWritesNothing) {
    kwtest::TempDir dir;
    std::ofstream(dir.path() + "/bad.kwm") << "tempo 120\nvoice lead pulse\npattern p\n  C4:4 Q9\nend\n";
    // The tool takes the score and then the output folder. Both are quoted for the shell, and the
    // error stream goes to a file so that its text can be checked.
    std::string cmd = std::string("\"") + KW_MUSIC_EXE + "\" \"" + dir.path() + "/bad.kwm\" \"" + dir.path() +
                      "\" 2> \"" + dir.path() + "/err.txt\"";
    int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    std::ifstream err(dir.path() + "/err.txt");
    std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("bad.kwm:4: "), std::string::npos) << text;
    // Files ending in .part count as well, so a half-written output left behind fails the test
    // too.
    int oggs = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".ogg" || e.path().extension() == ".part") ++oggs;
    EXPECT_EQ(oggs, 0);
}
#endif

// Every music file the game opens is made by exactly one of our scores, and
// each has the length its use needs.
TEST(MusicScore, TheScoresMakeEveryMusicFileOfTheGame) {
    std::set<std::string> wanted = {
        "titleI.ogg", "titleL.ogg", "selectL.ogg", "worldcompleteI.ogg", "worldcompleteL.ogg", "destroyedI.ogg",
        "destroyedL.ogg", "levelclearI.ogg", "levelmenuL.ogg", "poweritemI.ogg", "filemenuL.ogg", "worldselectL.ogg",
        "congratsL.ogg", "secretroomL.ogg", "kw intro1 L.ogg", "kw intro2 L.ogg", "kw intro3 L.ogg", "kw intro4 L.ogg",
        "kw intro5 I.ogg", "kw boss1 L.ogg", "kw boss2 I.ogg", "kw ending1 L.ogg", "kw ending2 I.ogg",
        "kw ending2 L.ogg", "aftermathL.ogg", "bossendI.ogg", "theendI.ogg", "theendL.ogg", "retro1 L.ogg",
        "retro2 L.ogg", "world15_2I.ogg", "world15_2L.ogg", "world15_BI.ogg", "world15_BL.ogg"};
    for (int w = 1; w <= 15; ++w) {
        wanted.insert("world" + std::to_string(w) + "L.ogg");
        if (w != 7 && w != 8) wanted.insert("world" + std::to_string(w) + "I.ogg");
    }
    // 34 names are listed, and the loop adds 15 loops and 13 intros (worlds 7 and 8 have none): 34
    // + 28 = 62. A set drops duplicates silently, so a name typed twice would show up here as a
    // smaller count.
    ASSERT_EQ(wanted.size(), 62u);
    std::set<std::string> made;
    const std::string dir = std::string(KW_SOURCE_DIR) + "/assets/music";
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        // Include files sit outside this pass and are read through the scores that name them.
        if (e.path().extension() != ".kwm") continue;
        music::Score s = music::ParseScoreFile(e.path().string());
        for (const music::Output& o : s.outputs) {
            // The set is shared by all the scores, so a file name claimed by two different scores
            // is caught as well as one repeated within a score.
            EXPECT_TRUE(made.insert(o.file).second) << o.file << " is made twice";
            EXPECT_TRUE(wanted.count(o.file)) << o.file << " is not a file the game plays";
            const double secs = static_cast<double>(music::SectionFrames(s, o.sections)) / music::SAMPLE_RATE;
            // The complete and select tunes also begin with "world" but are not level music, so
            // they are held to the ordinary loop limits. Names such as "world15_2L.ogg" do count
            // as worlds.
            const bool world = o.file.rfind("world", 0) == 0 && o.file.find("complete") == std::string::npos &&
                               o.file.find("select") == std::string::npos;
            // A world's loop holds a minute and a half to two minutes of music
            // before it repeats (a step is a whole number of samples, so a
            // loop of two minutes may run a few milliseconds over).
            if (o.kind == music::OutputKind::Loop) {
                EXPECT_GE(secs, world ? 90.0 : 30.0) << o.file;
                EXPECT_LE(secs, world ? 120.1 : 120.0) << o.file;
            }
            if (o.kind == music::OutputKind::Once) {
                EXPECT_GE(secs, 1.5) << o.file;
                EXPECT_LE(secs, 12.0) << o.file;
            }
        }
    }
    // The loop above rejects files that are not wanted. This is the other direction, and together
    // they make the two sets equal.
    for (const std::string& w : wanted) EXPECT_TRUE(made.count(w)) << w << " is made by no score";
}

}  // namespace

#include "tools/music/analysis.h"

namespace {

// A held A-flat over a G chord rubs; a bass that follows other chords than
// the arpeggio in the same bars is a slip of the pen.
TEST(MusicScore, HarmonyCheckFindsRubbingNotesAndMismatchedChords) {
    music::Score s = music::ParseScoreText(R"(tempo 120
voice lead pulse
voice arp pulse
voice bass triangle
chords one
  C:16 G |
end
chords two
  C:16 F |
end
pattern tune
  E5:8 G5 | Ab5:8 D5 |
end
arp up one style=up rate=2
bass low two style=root
section A 2
  lead: tune
  arp: up
  bass: low
end
loop "x.ogg" = A
)", "lint.kwm");
    const std::vector<std::string> w = music::LintHarmony(s);
    // Exactly two: the melody's E5 and G5 over C and its D5 over G belong to their chords and must
    // raise nothing. The bass warning comes first although its line is later, so the list is not
    // in line order.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], "lint.kwm:19: section A, bass bar 2: follows other chords than arp");
    EXPECT_EQ(w[1], "lint.kwm:17: section A, lead bar 2: Ab held against D G B");
}

}  // namespace
