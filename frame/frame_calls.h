// The frame's calls into sound, music and the transitions, gathered in one
// place: the dispatcher, AppHook, the fresh start and the stand-in screens go
// through these.
#pragma once

namespace kw::frame_calls {

void InitSound();            // the sound unit's start-up
void StopAllSounds();        // every sound effect stops
void SetMusicSuspended(bool suspended);
void UpdateMusic();          // one step of the music player
void StartTitleMusic();      // the title playlist, started
void BuildMenuMusic();       // the menu playlist, no song selected
void BuildRetroMusic(int version);
void OpenTitleTransition();  // the star iris that opens the title screen
// Whether a transition is in effect_list, and drawing every one of them
// (each with its own link) as a screen's last pass.
bool TransitionRunning();
void DrawTransitions();

}  // namespace kw::frame_calls
