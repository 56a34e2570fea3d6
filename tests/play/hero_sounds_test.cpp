// The sound each of the hero's deeds plays: jumps, spikes and hurts, the
// blocks he hits, and every tile he touches.
#include <set>

#include "app/startup.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "play/hero_support.h"

namespace {

using kwtest::FLOOR_Y;
using kwtest::HeroTest;

// Fixture that compares whole sets of sound numbers: a test silences everything, makes the hero do
// one thing and expects Playing() to match exactly, so an extra sound fails as much as a missing
// one.
class HeroSounds : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        plat::RegisterBuiltInAssets();
        kw::InitSoundUnit();
    }
    void TearDown() override {
        kw::ResetGameState();
        HeroTest::TearDown();
    }
    // The effects playing now (started and not stopped).
    static std::set<int> Playing() {
        std::set<int> on;
        for (int n = 1; n <= kw::SoundFX::TOTALSOUNDS; ++n) {
            // Sound numbers start at 1 and list positions at 0, so sound 6 is looked up at index
            // 5. An entry that is null or of another type casts to null and is skipped.
            auto* fx = dynamic_cast<kw::SoundFX*>(kw::sound_list.ValueAtIndex(n - 1).get());
            if (fx && plat::ChannelPlaying(fx->channel) && !plat::audio_internal::ChannelPaused(fx->channel))
                on.insert(n);
        }
        return on;
    }
    // Row 25 is the cell a hero on the floor occupies: FLOOR_Y is 26 * 16 - 16 = 400, which is 25
    // * 16.
    static constexpr int COL = 10, ROW = 25;
};

TEST_F(HeroSounds, EachTileTouchedPlaysItsOwnSound) {
    if (kw::sound_list.Count() != kw::SoundFX::TOTALSOUNDS) GTEST_SKIP() << "the sound effects are not built";
    struct Case {
        const char* code;
        int mode;
        bool invincible;
        std::set<int> sounds;
    };
    // "U" keeps its sound while the hero is invincible, whereas "Q", "R" and "S" fall silent, and
    // "I" depends on the play mode: 15 in mode 0, 12 in mode 2. An empty set expects silence.
    const Case cases[] = {
        {"A", 0, false, {6}},   {"B", 0, false, {9}},   {"H", 0, false, {9}},    {"Q", 0, false, {7}},
        {"e", 0, false, {7}},   {"R", 0, false, {7}},   {"S", 0, false, {16}},   {"U", 0, false, {25}},
        {"U", 0, true, {25}},   {"Q", 0, true, {}},     {"R", 0, true, {}},      {"S", 0, true, {}},
        {"Ia", 0, false, {15}}, {"4", 0, false, {12}},  {"dd", 0, false, {12}},  {"I", 0, false, {15}},
        {"I", 2, false, {12}},  {"V", 0, false, {}},    {"11", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " in play mode " + std::to_string(c.mode) +
                     (c.invincible ? ", invincible" : ""));
        kw::SoundFX::StopAll();
        kw::effect_list.Clear();
        kw::play_mode = c.mode;
        Room();
        Put(COL, ROW, c.code);
        auto hero = Hero(COL * 16, FLOOR_Y, true);
        hero->invincibility_counter = c.invincible ? -50 : 0;
        kw::score = 1000;
        hero->ItemCollect(COL, ROW);
        EXPECT_EQ(Playing(), c.sounds);
    }
}

TEST_F(HeroSounds, BlocksHitFromBelowPlayTheirSounds) {
    if (kw::sound_list.Count() != kw::SoundFX::TOTALSOUNDS) GTEST_SKIP() << "the sound effects are not built";
    for (const auto& [code, sound] : {std::pair{"N", 8}, std::pair{"O", 8}, std::pair{"P", 8}, std::pair{"c", 54},
                                      std::pair{"d", 53}}) {
        SCOPED_TRACE(code);
        kw::SoundFX::StopAll();
        kw::effect_list.Clear();
        Room();
        Put(COL, 20, code, "0");
        auto hero = Hero(COL * 16, FLOOR_Y);
        // The block is activated directly, without a jump, so no jump sound can join the set.
        hero->ActivateHitBlock(kw::Struct_HitBlock::Create(code, COL, 20));
        EXPECT_EQ(Playing(), std::set<int>{sound});
    }
}

TEST_F(HeroSounds, JumpsSpikesAndHurtsPlayTheirSounds) {
    if (kw::sound_list.Count() != kw::SoundFX::TOTALSOUNDS) GTEST_SKIP() << "the sound effects are not built";
    auto hero = StandingHero(100);
    kw::SoundFX::StopAll();
    Step(*hero, Jump(true));
    EXPECT_EQ(Playing(), std::set<int>{5});
    // Landing on spikes: the bounce has its own sound, not the jump's, and
    // none once the score is 0.
    Row(26, 1, 38, "V");
    // The first loop runs until he falls, so that the jump's sound can be stopped before he lands
    // and a counter of -4 during the rise is not taken for the bounce. The limit of 100 frames
    // turns a missing bounce into a failed assertion instead of an endless loop.
    for (int f = 0; f < 100 && hero->gravity_counter <= 0; ++f) Step(*hero, Jump(false));
    kw::SoundFX::StopAll();
    for (int f = 0; f < 100 && hero->gravity_counter != -4; ++f) Step(*hero, Jump(false));
    ASSERT_EQ(hero->gravity_counter, -4);
    EXPECT_EQ(Playing(), std::set<int>{32});
    kw::score = 0;
    kw::SoundFX::StopAll();
    // The counter still holds -4 from the last bounce, so without this loop the next one would end
    // at once and no new landing would be tested.
    for (int f = 0; f < 100 && hero->gravity_counter <= 0; ++f) Step(*hero, Jump(false));
    for (int f = 0; f < 100 && hero->gravity_counter != -4; ++f) Step(*hero, Jump(false));
    ASSERT_EQ(hero->gravity_counter, -4);
    EXPECT_EQ(Playing(), std::set<int>{});
    kw::SoundFX::StopAll();
    hero->Hurt(1);
    EXPECT_EQ(Playing(), std::set<int>{33});
    kw::SoundFX::StopAll();
    hero->Hurt(1);
    EXPECT_EQ(Playing(), std::set<int>{}) << "a hurt hero is not hurt again";
}

}  // namespace
