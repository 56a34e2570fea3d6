// Sound effects and the music player.
//
// The 54 effects are numbered 1 to 54 and named in "core/sound_ids.h" (made
// from assets/sound/sounds.list); each has its own audio channel, so an effect
// only ever cuts off its own earlier playing. Everything in the game plays them
// through SoundFX's class functions: SoundFX::Play(SFX_COIN).
//
// All music goes through one player, `music`. A screen builds a playlist of
// up to ten songs with one of the playlist functions below and chooses a song
// by its slot with music->selection(slot, 0); the player advances once per
// presented picture (music->update(), run by AppHook), and fades count those
// steps.
//
// `music` is a std::unique_ptr<BGM>: use it as kw::music->... . It is empty
// until InitSoundUnit (start-up) or ResetCoreState creates it.
#pragma once

#include <memory>
#include <string>

#include "core/sound_ids.h"
#include "platform/audio.h"
#include "platform/objlist.h"

namespace kw {

class SoundFX : public plat::Object {
public:
    static constexpr int TOTALSOUNDS = SOUND_COUNT;

    plat::Sound soundContainer;
    plat::Channel channel;

    // Loads effects 1 to 54 ("incbin::kwsound<n>.ogg"; 18, 29, 39 and 52 loop),
    // each with a channel of its own, into sound_list. A missing or damaged
    // effect is a runtime error naming the file.
    static void Setup();
    // The same objects and channels at once, the sounds decoded on a worker
    // (see StartSoundUnit).
    static void StartLoading();
    // Prepares effect n paused on its channel.
    static void Cue(int n);
    // Plays effect n from its beginning, cutting its own earlier playing.
    static void Play(int n);
    // Silences effect n (its channel is paused; a later Play starts it afresh).
    static void Stop(int n);
    // Silences every effect.
    static void StopAll();
    // Numbers outside 1..TOTALSOUNDS are ignored by Cue, Play and Stop.
};

// The 54 effects in number order (effect n is entry n - 1).
extern plat::ObjList sound_list;

// Starts the first audio driver that starts; shows the serious notice
// "Cannot load audio driver." when none does.
void InitAudioDriver();
// Start-up of the sound unit: audio driver, the music player (its channel is
// reserved before the effects'), the empty sound_list, then SoundFX::Setup.
void InitSoundUnit();
// The same start-up with the effects decoded on a worker while start-up goes
// on (the game's own start: its first picture does not wait for them). They
// are all there before any effect is cued, played or stopped, and at the
// latest when the second picture is presented; a missing or damaged effect
// is then the same runtime error.
void StartSoundUnit();
// Waits for the effects that StartSoundUnit set decoding (nothing when none
// are on their way); a missing or damaged one is the runtime error.
void FinishLoadingSoundEffects();

class BGM {
public:
    static constexpr int BGM_INTROONLY = 0;       // play the file once
    static constexpr int BGM_INTROLOOPING = 1;    // loop the file
    static constexpr int BGM_INTRO_LOOPABLE = 2;  // the first file once, then loop the second
    static constexpr int MAXCONTAINER = 10;
    static constexpr int FADEOUT = 1;
    static constexpr int FADEIN = 2;

    float fadeCounter = 0.0f;
    float fadeMax = 0.0f;
    int fading = 0;  // 0 none, FADEOUT, FADEIN
    plat::Sound musiccontainer;   // the selected song's first sound
    plat::Sound musiccontainer2;  // the selected song's loop sound (play type 2)
    plat::Sound soundlist[MAXCONTAINER];
    plat::Sound soundlist_ex[MAXCONTAINER];
    std::string musiclist1[MAXCONTAINER];
    std::string musiclist2[MAXCONTAINER];
    int musicPlayType[MAXCONTAINER] = {};
    int looping = 0;
    int intro = 0;
    int playType = 0;
    int pause = 0;    // while set, update keeps the music paused
    int suspend = 0;  // set by AppHook while the application is suspended
    int started = 0;
    int index = 0;    // the next free slot
    plat::Channel musicChannel;

    // A new player reserves its channel.
    BGM();

    // Fills slot `index` with a song of play type `type`: `first` is the file
    // played first, `loop` the looped file of type 2 (built-in file names).
    // A slot keeps its loaded sounds when it is given the same files again.
    void AddSong(int type, const std::string& first, const std::string& loop);
    // The first slot from `slot` to 9 with no sounds loaded, or 0.
    int FindOpenSpot(int slot);
    // Starts a new playlist (the slots keep their loaded sounds).
    void Clear();
    // Chooses the song in `slot`; it starts at the next update, at full volume
    // and normal rate. `fading_mode` is 0 in the whole game.
    void selection(int slot, int fading_mode);
    // One step of the player; run once per presented picture.
    void update();
    // Silences the player until the next selection.
    void stop();
    // Starts a fade: FADEOUT over `length` steps from the current volume, or
    // a fade in from silence.
    void fadingVolume(int mode, float length);
    // The music's playback-rate multiplier (back to 1 at the next selection).
    void rate(float multiplier);
    // 1 while the music channel plays (also while paused).
    int isPlaying();

private:
    bool loaded_looping_[MAXCONTAINER] = {};
};

extern std::unique_ptr<BGM> music;

// Playlists: each starts with music->Clear(). TitleMusic and
// WorldCompleteMusic select slot 0 themselves; the others select nothing.
void TitleMusic();
void MenuMusic();
void WorldCompleteMusic();
// The world's playlist; world 15's tune depends on current_level.
void WorldMusic(int world);
void IntroMusic();
void BossSceneMusic();
void EndingMusic();
// The classic game's playlist: version 2 has its own tune, any other the first.
void RetroMusic(int version);

}  // namespace kw
