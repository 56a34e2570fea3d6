// Audio: drivers, sounds and channels, mixed on the device's own thread.
// Every call is safe from the game's thread at any time; with no device the
// silent driver keeps channel positions advancing so that "is it still
// playing?" answers as with a device.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace plat {

// The drivers in order of preference; the list always ends with "silent",
// which always starts.
std::vector<std::string> AudioDrivers();
bool SetAudioDriver(const std::string& name);
std::string CurrentAudioDriver();
// Closes the device (exit handler).
void ShutdownAudio();

constexpr int SOUND_LOOP = 1;
struct SoundData;
using Sound = std::shared_ptr<SoundData>;
// Decodes (effects) or prepares to stream (music, large files) an Ogg Vorbis
// file. nullptr when the name opens nothing or the data is damaged.
Sound LoadSound(const std::string& url, int flags = 0);
// Length in seconds (0 for nullptr).
double SoundLength(const Sound& s);

struct ChannelData;
using Channel = std::shared_ptr<ChannelData>;
Channel AllocChannel();
// Starts the sound from its beginning on the channel (cutting whatever it
// played); answers the channel.
Channel PlaySound(const Sound& s, const Channel& ch);
// Like PlaySound, but left paused.
Channel CueSound(const Sound& s, const Channel& ch);
// Lines the sound up to follow the channel's current one the moment that
// ends, with no gap (an intro into its loop). Starts it at once when the
// channel plays nothing; PlaySound, CueSound and StopChannel drop it.
void QueueSound(const Sound& s, const Channel& ch);
void PauseChannel(const Channel& ch);
void ResumeChannel(const Channel& ch);
void StopChannel(const Channel& ch);
void SetChannelVolume(const Channel& ch, float volume);  // 0..1
void SetChannelRate(const Channel& ch, float rate);      // playback-rate multiplier
// True while a sound is on the channel and has not ended or been stopped
// (also while paused).
bool ChannelPlaying(const Channel& ch);

// The null back end's clock: advances every channel by `seconds` of sound.
void AdvanceSilentAudio(double seconds);

}  // namespace plat
