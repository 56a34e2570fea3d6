/*
 * Forwards the frame's requests to the sound unit, the music player and the effect list; the music
 * calls do nothing while the shared music pointer is null, so frames still run without a player.
 */
#include "frame/frame_calls.h"

#include "frame/sound.h"

#include "play/effects.h"
#include "play/transitions.h"

namespace kw::frame_calls {

void InitSound() { InitSoundUnit(); }
void StopAllSounds() { SoundFX::StopAll(); }
void SetMusicSuspended(bool suspended) {
    // Changes only the player's suspend field; its pause field, the one GameStateJson reports,
    // stays as it is.
    if (music) music->suspend = suspended ? 1 : 0;
}
void UpdateMusic() {
    if (music) music->update();
}
// The playlists need the player that the sound unit made at start-up.
void StartTitleMusic() {
    if (music) TitleMusic();
}
void BuildMenuMusic() {
    if (music) MenuMusic();
}
void BuildRetroMusic(int version) {
    if (music) RetroMusic(version);
}

void OpenTitleTransition() { polygoninverse::Create(1); }
bool TransitionRunning() { return effect_list.Any<transition>(); }
void DrawTransitions() {
    effect_list.Each<transition>([](transition& t, const plat::LinkPtr& link) { t.Draw(link); });
}

}  // namespace kw::frame_calls
