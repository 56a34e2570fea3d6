#include "core/sound.h"
#include "core/core_state.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "core/progress.h"
#include "platform/display.h"
#include "platform/system.h"

namespace kw {

plat::ObjList sound_list;
std::unique_ptr<BGM> music;

// ---- sound effects --------------------------------------------------------

namespace {

bool IsLoopingEffect(int n) { return n == 18 || n == 29 || n == 39 || n == 52; }

std::string EffectFile(int n) { return "kwsound" + std::to_string(n) + ".ogg"; }

// The effects decoded on a worker while start-up goes on. The worker only
// fills `sounds`; the effects' objects in sound_list get them when the
// worker is done (Finish), before any effect can play.
class EffectLoader {
public:
    ~EffectLoader() { Abandon(); }

    void Start() {
        Abandon();
        sounds_.fill(nullptr);
        cancel_ = false;
        worker_ = std::thread([this] {
            for (int n = 1; n <= SoundFX::TOTALSOUNDS && !cancel_; ++n)
                sounds_[std::size_t(n - 1)] =
                    plat::LoadSound("incbin::" + EffectFile(n), IsLoopingEffect(n) ? plat::SOUND_LOOP : 0);
        });
    }

    bool Running() const { return worker_.joinable(); }

    // Waits for the worker and hands the effects to their objects; a missing
    // or damaged effect is the runtime error naming its file.
    void Finish() {
        if (!worker_.joinable()) return;
        worker_.join();
        int n = 0;
        sound_list.Each<SoundFX>([&](SoundFX& fx, const plat::LinkPtr&) {
            if (n < SoundFX::TOTALSOUNDS) fx.soundContainer = std::move(sounds_[std::size_t(n)]);
            ++n;
        });
        for (n = 1; n <= SoundFX::TOTALSOUNDS; ++n) {
            plat::ObjectPtr o = sound_list.ValueAtIndex(n - 1);
            auto* fx = dynamic_cast<SoundFX*>(o.get());
            if (!fx || !fx->soundContainer)
                plat::RuntimeError("The built-in sound effect \"" + EffectFile(n) + "\" is missing or damaged.");
        }
    }

    // Stops the worker after the effect it is on, keeping nothing.
    void Abandon() {
        if (!worker_.joinable()) return;
        cancel_ = true;
        worker_.join();
        sounds_.fill(nullptr);
    }

private:
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::array<plat::Sound, SoundFX::TOTALSOUNDS> sounds_;
};

EffectLoader& Loader() {
    static EffectLoader loader;
    return loader;
}

SoundFX* Effect(int n) {
    if (n < 1 || n > SoundFX::TOTALSOUNDS) return nullptr;
    FinishLoadingSoundEffects();
    plat::ObjectPtr o = sound_list.ValueAtIndex(n - 1);
    return dynamic_cast<SoundFX*>(o.get());  // the list keeps the object alive
}

// Makes the effects' objects, each with its channel, without their sounds.
void MakeEffectObjects() {
    for (int n = 1; n <= SoundFX::TOTALSOUNDS; ++n) {
        auto fx = std::make_shared<SoundFX>();
        fx->channel = plat::AllocChannel();
        sound_list.AddLast(fx);
    }
}

}  // namespace

void SoundFX::Setup() {
    Loader().Abandon();
    for (int n = 1; n <= TOTALSOUNDS; ++n) {
        auto fx = std::make_shared<SoundFX>();
        const std::string file = EffectFile(n);
        fx->soundContainer = plat::LoadSound("incbin::" + file, IsLoopingEffect(n) ? plat::SOUND_LOOP : 0);
        if (!fx->soundContainer)
            plat::RuntimeError("The built-in sound effect \"" + file + "\" is missing or damaged.");
        fx->channel = plat::AllocChannel();
        sound_list.AddLast(fx);
    }
}

void SoundFX::StartLoading() {
    MakeEffectObjects();
    Loader().Start();
}

void FinishLoadingSoundEffects() {
    if (Loader().Running()) Loader().Finish();
}

void SoundFX::Cue(int n) {
    if (SoundFX* fx = Effect(n)) plat::CueSound(fx->soundContainer, fx->channel);
}

void SoundFX::Play(int n) {
    if (SoundFX* fx = Effect(n)) plat::PlaySound(fx->soundContainer, fx->channel);
}

void SoundFX::Stop(int n) {
    if (SoundFX* fx = Effect(n)) plat::PauseChannel(fx->channel);
}

void SoundFX::StopAll() {
    sound_list.Each<SoundFX>([](SoundFX& fx, const plat::LinkPtr&) { plat::PauseChannel(fx.channel); });
}

void InitAudioDriver() {
    std::vector<std::string> drivers = plat::AudioDrivers();
    if (drivers.size() > 100) drivers.resize(100);
    for (const std::string& name : drivers)
        if (plat::SetAudioDriver(name)) return;
    plat::Notify("Cannot load audio driver.", true);
}

void InitSoundUnit() {
    Loader().Abandon();
    InitAudioDriver();
    music = std::make_unique<BGM>();
    sound_list.Clear();
    SoundFX::Setup();
}

void StartSoundUnit() {
    Loader().Abandon();
    InitAudioDriver();
    music = std::make_unique<BGM>();
    sound_list.Clear();
    SoundFX::StartLoading();
    // At the latest the second presented picture waits for the effects, so
    // that a damaged one stops the game as it starts, as it always did.
    plat::AddFlipHook(1000, [flips = 0]() mutable {
        if (++flips == 2) FinishLoadingSoundEffects();
    });
}

void ResetSoundState() {
    Loader().Abandon();
    music = std::make_unique<BGM>();
    sound_list.Clear();
}

// ---- music player ---------------------------------------------------------

namespace {

// A song that does not load plays nothing; the first failure of each name is
// told on standard error, since it means the build left a song out.
plat::Sound LoadSong(const std::string& name, int flags) {
    plat::Sound s = plat::LoadSound("incbin::" + name, flags);
    if (!s && !name.empty()) {
        static std::set<std::string> told;
        if (told.insert(name).second)
            std::fprintf(stderr, "Music \"%s\" is missing or damaged; it stays silent.\n", name.c_str());
    }
    return s;
}

}  // namespace

BGM::BGM() : musicChannel(plat::AllocChannel()) {}

void BGM::AddSong(int type, const std::string& first, const std::string& loop) {
    // Ten slots: a song beyond them would have nowhere to go.
    if (index < 0 || index >= MAXCONTAINER) return;
    const int i = index;
    musicPlayType[i] = type;
    const bool want_loop = type == BGM_INTROLOOPING;
    // The same file under another play type is loaded again with the right
    // loop flag; otherwise a slot given the same file keeps it.
    if (musiclist1[i] != first || (soundlist[i] && loaded_looping_[i] != want_loop)) {
        musiclist1[i] = first;
        soundlist[i] = LoadSong(first, want_loop ? plat::SOUND_LOOP : 0);
        loaded_looping_[i] = want_loop;
    }
    if (type == BGM_INTRO_LOOPABLE && !loop.empty() && musiclist2[i] != loop) {
        musiclist2[i] = loop;
        soundlist_ex[i] = LoadSong(loop, plat::SOUND_LOOP);
    }
    index += 1;
}

int BGM::FindOpenSpot(int slot) {
    for (int i = std::max(slot, 0); i < MAXCONTAINER; ++i)
        if (!soundlist[i] && !soundlist_ex[i]) return i;
    return 0;
}

void BGM::Clear() { index = 0; }

void BGM::selection(int slot, int fading_mode) {
    fadeCounter = 0.0f;
    fading = fading_mode;
    looping = 0;
    pause = 0;
    started = 0;
    plat::StopChannel(musicChannel);
    musicChannel = plat::AllocChannel();
    plat::SetChannelRate(musicChannel, 1.0f);
    if (slot >= 0 && slot < MAXCONTAINER) {
        playType = musicPlayType[slot];
        musiccontainer = soundlist[slot];
        musiccontainer2 = soundlist_ex[slot];
    } else {
        // No such slot: nothing to play.
        playType = BGM_INTROONLY;
        musiccontainer = nullptr;
        musiccontainer2 = nullptr;
    }
}

void BGM::update() {
    if (pause || suspend) {
        plat::PauseChannel(musicChannel);
        return;
    }
    if (fading == FADEIN) {
        plat::SetChannelVolume(musicChannel, fadeMax > 0 ? (fadeMax + fadeCounter) / fadeMax : 1.0f);
        if (fadeCounter >= 0) fading = 0;
        else fadeCounter += 1;
    }
    plat::ResumeChannel(musicChannel);
    if (!plat::ChannelPlaying(musicChannel)) {
        switch (playType) {
        case BGM_INTROONLY:
        case BGM_INTROLOOPING:
            if (musiccontainer && !started) {
                plat::PlaySound(musiccontainer, musicChannel);
                started = 1;
            }
            break;
        case BGM_INTRO_LOOPABLE:
            if (musiccontainer && musiccontainer2) {
                if (!started) {
                    plat::PlaySound(musiccontainer, musicChannel);
                    // The loop follows the intro in the mixer itself, on the
                    // very sample the intro ends; the step below only starts
                    // it should the channel ever fall silent.
                    plat::QueueSound(musiccontainer2, musicChannel);
                    looping = 1;
                    started = 1;
                } else if (looping) {
                    plat::PlaySound(musiccontainer2, musicChannel);
                }
            }
            break;
        default:
            break;
        }
    }
    if (fading == FADEOUT) {
        plat::SetChannelVolume(musicChannel, fadeMax > 0 ? (fadeMax - fadeCounter) / fadeMax : 0.0f);
        if (fadeCounter >= fadeMax) stop();
        else fadeCounter += 1;
    }
}

void BGM::stop() {
    plat::StopChannel(musicChannel);
    looping = 0;
    pause = 1;
    fading = 0;
}

void BGM::fadingVolume(int mode, float length) {
    fading = mode;
    fadeMax = length;
    if (mode != FADEOUT) fadeCounter = -length;
}

void BGM::rate(float multiplier) { plat::SetChannelRate(musicChannel, multiplier); }

int BGM::isPlaying() { return plat::ChannelPlaying(musicChannel) ? 1 : 0; }

// ---- playlists ------------------------------------------------------------

namespace {
constexpr int ONCE = BGM::BGM_INTROONLY;
constexpr int LOOP = BGM::BGM_INTROLOOPING;
constexpr int INTRO_LOOP = BGM::BGM_INTRO_LOOPABLE;
}  // namespace

void TitleMusic() {
    music->Clear();
    music->AddSong(INTRO_LOOP, "titleI.ogg", "titleL.ogg");
    music->selection(0, 0);
}

void MenuMusic() {
    music->Clear();
    music->AddSong(LOOP, "filemenuL.ogg", "");
    music->AddSong(LOOP, "worldselectL.ogg", "");
    music->AddSong(LOOP, "selectL.ogg", "");
    music->AddSong(LOOP, "congratsL.ogg", "");
}

void WorldCompleteMusic() {
    music->Clear();
    music->AddSong(ONCE, "worldcompleteI.ogg", "");
    music->AddSong(LOOP, "worldcompleteL.ogg", "");
    music->selection(0, 0);
}

void WorldMusic(int world) {
    music->Clear();
    const std::string n = std::to_string(world);
    if (world == 7 || world == 8) {
        music->AddSong(LOOP, "world" + n + "L.ogg", "");
    } else if (world == 15) {
        if (current_level < 6) music->AddSong(INTRO_LOOP, "world15I.ogg", "world15L.ogg");
        else if (current_level < 10) music->AddSong(INTRO_LOOP, "world15_2I.ogg", "world15_2L.ogg");
        else music->AddSong(INTRO_LOOP, "world15_BI.ogg", "world15_BL.ogg");
    } else {
        music->AddSong(INTRO_LOOP, "world" + n + "I.ogg", "world" + n + "L.ogg");
    }
    music->AddSong(ONCE, "levelclearI.ogg", "");
    music->AddSong(LOOP, "levelmenuL.ogg", "");
    music->AddSong(INTRO_LOOP, "destroyedI.ogg", "destroyedL.ogg");
    music->AddSong(ONCE, "poweritemI.ogg", "");
    music->AddSong(LOOP, "secretroomL.ogg", "");
    if (world == 15) {
        music->AddSong(ONCE, "bossendI.ogg", "");
        music->AddSong(LOOP, "aftermathL.ogg", "");
    }
}

void IntroMusic() {
    music->Clear();
    music->AddSong(LOOP, "kw intro1 L.ogg", "");
    music->AddSong(LOOP, "kw intro2 L.ogg", "");
    music->AddSong(LOOP, "kw intro3 L.ogg", "");
    music->AddSong(LOOP, "kw intro4 L.ogg", "");
    music->AddSong(ONCE, "kw intro5 I.ogg", "");
}

void BossSceneMusic() {
    music->Clear();
    music->AddSong(LOOP, "kw intro3 L.ogg", "");
    music->AddSong(LOOP, "kw intro2 L.ogg", "");
    music->AddSong(LOOP, "kw boss1 L.ogg", "");
    music->AddSong(ONCE, "kw boss2 I.ogg", "");
}

void EndingMusic() {
    music->Clear();
    music->AddSong(LOOP, "kw ending1 L.ogg", "");
    music->AddSong(INTRO_LOOP, "kw ending2 I.ogg", "kw ending2 L.ogg");
    music->AddSong(ONCE, "theendI.ogg", "");
    music->AddSong(LOOP, "theendL.ogg", "");
}

void RetroMusic(int version) {
    music->Clear();
    music->AddSong(LOOP, version == 2 ? "retro2 L.ogg" : "retro1 L.ogg", "");
    music->AddSong(ONCE, "levelclearI.ogg", "");
}

}  // namespace kw
