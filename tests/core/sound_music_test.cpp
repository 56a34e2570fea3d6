// The music player: selections, play types, fades, pause, rate, and the
// playlists of the game's screens. Songs are tiny Ogg files made here; one
// player step is one presented picture, so each step is followed by 1/60 s of
// the headless clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "core/progress.h"
#include "core/sound.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "tests/platform/audio_ogg_fixture.h"

namespace ai = plat::audio_internal;

namespace {

// Gives each test four generated songs and a freshly reset game state. Most tests build a BGM of
// their own; those for the game's playlists use the shared kw::music.
class Music : public ::testing::Test {
protected:
    void SetUp() override {
        // With the silent driver the tests move playback on themselves through AdvanceSilentAudio,
        // so positions can be compared to the sample.
        ASSERT_TRUE(plat::SetAudioDriver("silent"));
        // Static, so each file is encoded once and its bytes keep their address while later tests
        // register them again.
        static const std::vector<unsigned char> intro = kwtest::MakeOgg(4410, 330);   // 0.1 s
        static const std::vector<unsigned char> loop = kwtest::MakeOgg(8820, 440);    // 0.2 s
        static const std::vector<unsigned char> jingle = kwtest::MakeOgg(2205, 550);  // 0.05 s
        static const std::vector<unsigned char> longer = kwtest::MakeOgg(44100, 220); // 1 s
        Register("bgmtest_intro.ogg", intro);
        Register("bgmtest_loop.ogg", loop);
        Register("bgmtest_jingle.ogg", jingle);
        Register("bgmtest_long.ogg", longer);
        // The game's own names, for the playlists (built-in songs, where the
        // build already registered them, keep their place).
        for (const char* n : {"titleI.ogg", "titleL.ogg", "levelclearI.ogg"}) Register(n, jingle);
        // Some tests use kw::music straight after this without InitSoundUnit, so the reset must
        // leave a usable player in place.
        kw::ResetGameState();
    }
    void TearDown() override { kw::ResetGameState(); }

    static void Register(const std::string& name, const std::vector<unsigned char>& bytes) {
        plat::RegisterAsset(name, bytes.data(), bytes.size());
    }
    // One presented picture: the player's step, then the time it shows for.
    static void Step(kw::BGM& b, int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The update comes first so that a song it starts is already heard during this
            // picture. At 44100 samples a second one picture is 735 samples, so n steps after a
            // selection the song stands at n x 735.
            b.update();
            plat::AdvanceSilentAudio(1.0 / 60);
        }
    }
};

TEST_F(Music, IntroPlaysOnceThenTheLoopRunsOn) {
    kw::BGM b;
    b.AddSong(kw::BGM::BGM_INTRO_LOOPABLE, "bgmtest_intro.ogg", "bgmtest_loop.ogg");
    b.selection(0, 0);
    EXPECT_EQ(b.isPlaying(), 0) << "the song starts at the next update";
    b.update();
    EXPECT_EQ(b.isPlaying(), 1);
    EXPECT_EQ(ai::ChannelSound(b.musicChannel), b.soundlist[0]);
    // Already set while the intro is still playing: it tells that the loop will follow, not that
    // it has begun.
    EXPECT_EQ(b.looping, 1);
    plat::AdvanceSilentAudio(1.0 / 60);
    // The 0.1 s intro ends during the sixth picture and the loop follows on
    // the same sample: the channel never falls silent.
    Step(b, 4);
    EXPECT_EQ(ai::ChannelSound(b.musicChannel), b.soundlist[0]);
    b.update();
    // Five pictures have used 5 x 735 = 3675 of the intro's 4410 samples. This one adds 735 + 100
    // and ends 100 samples into the loop. No update runs in between, so the loop must be lined up
    // before the intro ends.
    plat::AdvanceSilentAudio(1.0 / 60 + 100.0 / 44100);
    EXPECT_EQ(b.isPlaying(), 1);
    EXPECT_EQ(ai::ChannelSound(b.musicChannel), b.soundlist_ex[0]);
    EXPECT_NEAR(ai::ChannelPosition(b.musicChannel), 100.0, 1e-6) << "the loop starts where the intro ended";
    // 120 pictures are 2 s, ten passes of the 0.2 s loop, enough to notice the intro coming back
    // or a gap at the seam.
    for (int i = 0; i < 120; ++i) {
        plat::AdvanceSilentAudio(1.0 / 60);
        b.update();
        ASSERT_EQ(b.isPlaying(), 1) << i;
        ASSERT_EQ(ai::ChannelSound(b.musicChannel), b.soundlist_ex[0]) << "the intro is not heard again";
    }
}

TEST_F(Music, OncePlayedPieceEndsAndStaysEnded) {
    kw::BGM b;
    b.AddSong(kw::BGM::BGM_INTROONLY, "bgmtest_jingle.ogg", "");
    b.selection(0, 0);
    // The jingle's 2205 samples are exactly 3 x 735.
    Step(b, 3);  // 0.05 s: over after three pictures
    EXPECT_EQ(b.isPlaying(), 0);
    Step(b, 30);
    EXPECT_EQ(b.isPlaying(), 0) << "a piece played once does not start again";
    // A looped song (play type 1) loops by itself.
    b.AddSong(kw::BGM::BGM_INTROLOOPING, "bgmtest_jingle.ogg", "");
    // Slot 0 still holds the first piece, so the new song went to slot 1. Thirty pictures are 0.5
    // s, ten times its length.
    b.selection(1, 0);
    Step(b, 30);
    EXPECT_EQ(b.isPlaying(), 1);
}

TEST_F(Music, FadeOutOfEightyStepsStopsAfterEightyOneAndTheNextSelectionIsFull) {
    kw::BGM b;
    b.AddSong(kw::BGM::BGM_INTROLOOPING, "bgmtest_loop.ogg", "");
    b.selection(0, 0);
    b.fadingVolume(kw::BGM::FADEOUT, 80);
    for (int k = 1; k <= 80; ++k) {
        Step(b);
        ASSERT_EQ(b.isPlaying(), 1) << k;
        // The volume is set before it is lowered: step 1 plays at 80/80, step 2 at 79/80 and step
        // 80 at 1/80. That is why silence takes one step more than the length given.
        ASSERT_FLOAT_EQ(ai::ChannelVolume(b.musicChannel), (80.0f - float(k - 1)) / 80.0f) << k;
    }
    Step(b);  // the 81st: volume 0 and the player stops
    EXPECT_EQ(b.isPlaying(), 0);
    // A finished fade-out also sets the pause flag, which keeps later updates from starting the
    // song again. The selection below has to undo both the flag and the zero volume.
    EXPECT_EQ(b.pause, 1);
    EXPECT_EQ(b.fading, 0);
    Step(b, 20);
    EXPECT_EQ(b.isPlaying(), 0) << "silent until the next selection";

    b.selection(0, 0);
    Step(b);
    EXPECT_EQ(b.isPlaying(), 1);
    EXPECT_FLOAT_EQ(ai::ChannelVolume(b.musicChannel), 1.0f);
}

TEST_F(Music, FadeInRisesFromSilenceToFullInLengthPlusOneSteps) {
    kw::BGM b;
    b.AddSong(kw::BGM::BGM_INTROLOOPING, "bgmtest_loop.ogg", "");
    b.selection(0, 0);
    b.fadingVolume(kw::BGM::FADEIN, 4);
    // A length of 4 gives five volumes, 0/4 to 4/4, one for each step. The fade is over on the
    // step that reaches full volume, not on the one after it.
    const float want[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (float w : want) {
        Step(b);
        EXPECT_FLOAT_EQ(ai::ChannelVolume(b.musicChannel), w);
    }
    EXPECT_EQ(b.fading, 0);
}

TEST_F(Music, PauseAndSuspendHoldTheSongWhereItStands) {
    kw::BGM b;
    b.AddSong(kw::BGM::BGM_INTROLOOPING, "bgmtest_long.ogg", "");
    b.selection(0, 0);
    Step(b, 10);
    const double at = ai::ChannelPosition(b.musicChannel);
    EXPECT_DOUBLE_EQ(at, 10 * 735.0);
    // The two flags are separate fields but must act alike, so the same checks run on each. The
    // song is 1 s long and stands at 7350 of 44100 samples, so it has not wrapped round yet.
    for (int* flag : {&b.pause, &b.suspend}) {
        *flag = 1;
        Step(b, 30);
        EXPECT_EQ(ai::ChannelPosition(b.musicChannel), at);
        EXPECT_TRUE(ai::ChannelPaused(b.musicChannel));
        EXPECT_EQ(b.isPlaying(), 1) << "a paused song still counts as playing";
        *flag = 0;
        // Only an update, with no time passing, so the position can be compared exactly with the
        // one before the pause.
        b.update();
        EXPECT_FALSE(ai::ChannelPaused(b.musicChannel));
        EXPECT_EQ(ai::ChannelPosition(b.musicChannel), at) << "it goes on where it stopped, not from its start";
    }
}

TEST_F(Music, RateHoldsUntilTheNextSelectionAndStopSilences) {
    kw::BGM b;
    b.AddSong(kw::BGM::BGM_INTROLOOPING, "bgmtest_long.ogg", "");
    b.selection(0, 0);
    Step(b);
    b.rate(0.5f);
    plat::AdvanceSilentAudio(0.5);
    // One step put the song at sample 735. Half a second at half speed adds 0.25 s of song, 11025
    // samples, which makes 11760. The rate applies at once, without an update in between.
    EXPECT_NEAR(ai::ChannelPosition(b.musicChannel), 735 + 0.25 * 44100, 1.0);
    b.selection(0, 0);
    // The selection itself puts the rate back to normal; the song only starts at the following
    // update.
    EXPECT_FLOAT_EQ(ai::ChannelRate(b.musicChannel), 1.0f);
    Step(b);
    b.stop();
    EXPECT_EQ(b.isPlaying(), 0);
    // The song is a looping one, so further updates would bring it back if stop did not also end
    // the selection.
    Step(b, 10);
    EXPECT_EQ(b.isPlaying(), 0);
}

TEST_F(Music, SlotsKeepTheirSoundsAndEdgeSlotsAreSafe) {
    kw::BGM b;
    b.AddSong(kw::BGM::BGM_INTRO_LOOPABLE, "bgmtest_intro.ogg", "bgmtest_loop.ogg");
    plat::Sound first = b.soundlist[0], second = b.soundlist_ex[0];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Clear empties the slots for new songs, yet the sounds already loaded stay available when the
    // same files come back to the same slots with the same play type.
    b.Clear();
    b.AddSong(kw::BGM::BGM_INTRO_LOOPABLE, "bgmtest_intro.ogg", "bgmtest_loop.ogg");
    EXPECT_EQ(b.soundlist[0], first) << "the same files are not loaded again";
    EXPECT_EQ(b.soundlist_ex[0], second);
    // The same file as a looped song must loop: it is loaded anew for it.
    b.Clear();
    b.AddSong(kw::BGM::BGM_INTROLOOPING, "bgmtest_intro.ogg", "");
    EXPECT_NE(b.soundlist[0], first);
    b.selection(0, 0);
    // Half a second is five times the length of this 0.1 s file, so a sound that does not loop
    // would have ended by now.
    Step(b, 30);
    EXPECT_EQ(b.isPlaying(), 1);

    EXPECT_EQ(b.FindOpenSpot(0), 1);
    // The argument is where the search starts, and a free slot there is returned as it is. The
    // call above starts at the taken slot 0 and moves on to 1.
    EXPECT_EQ(b.FindOpenSpot(5), 5);
    // Ten songs fill the player; an eleventh has nowhere to go.
    b.Clear();
    for (int i = 0; i < 11; ++i) b.AddSong(kw::BGM::BGM_INTROLOOPING, "bgmtest_jingle.ogg", "");
    EXPECT_EQ(b.index, 10);
    // A full player also answers 0, so a result of 0 does not by itself mean that slot 0 is free.
    EXPECT_EQ(b.FindOpenSpot(0), 0);
    // Empty and out-of-range slots play nothing.
    kw::BGM empty;
    empty.selection(3, 0);
    Step(empty, 5);
    EXPECT_EQ(empty.isPlaying(), 0);
    // Ten slots give the indexes 0 to 9, so 12 and -1 lie on either side of the range. Such a
    // selection must leave the player silent and must not read past the lists.
    b.selection(12, 0);
    Step(b, 5);
    EXPECT_EQ(b.isPlaying(), 0);
    b.selection(-1, 0);
    Step(b, 5);
    EXPECT_EQ(b.isPlaying(), 0);
}

TEST_F(Music, TitleMusicTwiceLoadsOnceAndRestartsFromTheIntro) {
    kw::TitleMusic();
    // Moves into the song first, so that position 0 at the end proves a restart.
    Step(*kw::music, 3);
    const plat::Sound intro = kw::music->soundlist[0];
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(kw::music->musiclist1[0], "titleI.ogg");
    EXPECT_EQ(kw::music->musiclist2[0], "titleL.ogg");
    kw::TitleMusic();
    EXPECT_EQ(kw::music->soundlist[0], intro);
    // Without any time passing after this update, the restarted intro must stand exactly at sample
    // 0.
    kw::music->update();
    EXPECT_EQ(ai::ChannelSound(kw::music->musicChannel), intro);
    EXPECT_EQ(ai::ChannelPosition(kw::music->musicChannel), 0.0);
}

TEST_F(Music, LevelClearJinglePlaysOnceAndThePlayerStaysSilent) {
    kw::current_level = 1;
    kw::WorldMusic(3);
    // WorldMusic puts the level-clear jingle in slot 1, whatever the world.
    kw::music->selection(1, 0);
    int pictures = 0;
    // The step comes before the test because isPlaying is still 0 until the first update. The
    // limit of 3600 pictures, one minute, makes a jingle that never ends fail the test instead of
    // hanging it.
    do {
        Step(*kw::music);
        ++pictures;
    } while (kw::music->isPlaying() && pictures < 60 * 60);
    EXPECT_EQ(kw::music->isPlaying(), 0);
    Step(*kw::music, 120);
    EXPECT_EQ(kw::music->isPlaying(), 0);
}

TEST_F(Music, WorldTunesFollowTheWorldAndTheFinalWorldsLevel) {
    struct Case {
        int world, level, type;
        const char *first, *loop;
    };
    // World 15 changes its tune at levels 6 and 10, so both sides of each change are listed. World
    // 14 at level 10 shows that the level does not matter there. Type 2 has an intro and a loop;
    // type 1 has a single looping file and so no second name.
    const Case cases[] = {
        {1, 1, 2, "world1I.ogg", "world1L.ogg"},       {3, 9, 2, "world3I.ogg", "world3L.ogg"},
        {7, 1, 1, "world7L.ogg", ""},                  {8, 4, 1, "world8L.ogg", ""},
        {14, 10, 2, "world14I.ogg", "world14L.ogg"},   {15, 1, 2, "world15I.ogg", "world15L.ogg"},
        {15, 5, 2, "world15I.ogg", "world15L.ogg"},    {15, 6, 2, "world15_2I.ogg", "world15_2L.ogg"},
        {15, 9, 2, "world15_2I.ogg", "world15_2L.ogg"}, {15, 10, 2, "world15_BI.ogg", "world15_BL.ogg"},
        {15, 11, 2, "world15_BI.ogg", "world15_BL.ogg"},
    };
    for (const Case& c : cases) {
        kw::ResetGameState();
        // Must be set before WorldMusic, which reads it to choose the tune of world 15.
        kw::current_level = c.level;
        kw::WorldMusic(c.world);
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level));
        EXPECT_EQ(kw::music->musicPlayType[0], c.type);
        EXPECT_EQ(kw::music->musiclist1[0], c.first);
        EXPECT_EQ(kw::music->musiclist2[0], c.loop);
        // World 15 adds its two extra songs at the end, in slots 6 and 7, so the slots shared by
        // all worlds keep their numbers.
        EXPECT_EQ(kw::music->index, c.world == 15 ? 8 : 6);
        EXPECT_EQ(kw::music->musiclist1[1], "levelclearI.ogg");
        EXPECT_EQ(kw::music->musiclist1[3], "destroyedI.ogg");
        EXPECT_EQ(kw::music->musiclist2[3], "destroyedL.ogg");
        EXPECT_EQ(kw::music->musiclist1[5], "secretroomL.ogg");
        if (c.world == 15) {
            EXPECT_EQ(kw::music->musiclist1[6], "bossendI.ogg");
            EXPECT_EQ(kw::music->musiclist1[7], "aftermathL.ogg");
        }
    }
    kw::current_level = 0;
}

TEST_F(Music, PlaylistsFillTheirSlotsAndOnlyTitleAndWorldCompleteSelect) {
    struct Case {
        const char* name;
        // A plain function pointer; the lambdas in the table convert to it because they capture
        // nothing.
        void (*build)();
        std::vector<std::pair<int, std::string>> slots;  // play type, first file
        bool selects;
    };
    const std::vector<Case> cases = {
        {"menu", kw::MenuMusic, {{1, "filemenuL.ogg"}, {1, "worldselectL.ogg"}, {1, "selectL.ogg"}, {1, "congratsL.ogg"}}, false},
        {"world complete", kw::WorldCompleteMusic, {{0, "worldcompleteI.ogg"}, {1, "worldcompleteL.ogg"}}, true},
        {"intro", kw::IntroMusic,
         {{1, "kw intro1 L.ogg"}, {1, "kw intro2 L.ogg"}, {1, "kw intro3 L.ogg"}, {1, "kw intro4 L.ogg"}, {0, "kw intro5 I.ogg"}},
         false},
        {"boss scene", kw::BossSceneMusic,
         {{1, "kw intro3 L.ogg"}, {1, "kw intro2 L.ogg"}, {1, "kw boss1 L.ogg"}, {0, "kw boss2 I.ogg"}}, false},
        {"ending", kw::EndingMusic,
         {{1, "kw ending1 L.ogg"}, {2, "kw ending2 I.ogg"}, {0, "theendI.ogg"}, {1, "theendL.ogg"}}, false},
        {"classic 1", [] { kw::RetroMusic(1); }, {{1, "retro1 L.ogg"}, {0, "levelclearI.ogg"}}, false},
        {"classic 2", [] { kw::RetroMusic(2); }, {{1, "retro2 L.ogg"}, {0, "levelclearI.ogg"}}, false},
        {"classic, any other version", [] { kw::RetroMusic(7); }, {{1, "retro1 L.ogg"}, {0, "levelclearI.ogg"}}, false},
        {"title", kw::TitleMusic, {{2, "titleI.ogg"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kw::ResetGameState();
        // A playlist that only appended its songs would begin at slot 7 and fail the count below.
        kw::music->index = 7;  // each playlist starts over from slot 0
        const plat::Channel before = kw::music->musicChannel;
        c.build();
        // Fatal on a mismatch, since the loop below relies on the table and the player having
        // equally many songs.
        ASSERT_EQ(kw::music->index, int(c.slots.size()));
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(kw::music->musicPlayType[i], c.slots[i].first) << i;
            EXPECT_EQ(kw::music->musiclist1[i], c.slots[i].second) << i;
        }
        // A selection shows itself by the new channel it takes, so comparing channels tells
        // whether a playlist started a song or only filled the slots.
        EXPECT_EQ(kw::music->musicChannel != before, c.selects) << "only a selection takes a new channel";
    }
    kw::ResetGameState();
    kw::EndingMusic();
    // The table holds only first files, so the loop part of the ending's type 2 song is checked
    // here.
    EXPECT_EQ(kw::music->musiclist2[1], "kw ending2 L.ogg");
}

}  // namespace
