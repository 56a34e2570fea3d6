// The mixer's inner workings, for the platform's own tests: mixing a buffer
// directly (as the device callback does), pumping the stream decoders on the
// calling thread and choosing when a sound streams instead of decoding.
#pragma once

#include <cstddef>
#include <string>

#include "platform/audio.h"

namespace plat::audio_internal {

// The output format of the mixer: 44.1 kHz, stereo, float samples.
constexpr int MIX_RATE = 44100;
// Channels that can exist at the same time.
constexpr int MAX_CHANNELS = 256;
// Frames of decoded sound each streaming channel keeps ready.
constexpr int STREAM_RING_FRAMES = 32768;
// Sounds whose decoded size is above this stream from their Ogg bytes.
constexpr std::size_t DEFAULT_STREAM_THRESHOLD = 1u << 20;

// Mixes every playing channel into `frames` interleaved stereo frames (left,
// right), advancing their positions exactly as the device does. Samples are
// clamped to -1..1.
void MixFrames(float* out, int frames);
// Mixes only this channel (a paused or ended one adds nothing), as MixFrames
// would: the frames are overwritten, not added to.
void MixChannelFrames(const Channel& ch, float* out, int frames);
// Runs one pass of the stream decoders on the calling thread: every streaming
// channel is filled up to its ring's size (the device runs this on a thread
// of its own).
void PumpStreams();
// Decoded size in bytes above which LoadSound streams (restores the default
// with DEFAULT_STREAM_THRESHOLD).
void SetStreamThreshold(std::size_t bytes);
bool SoundIsStreamed(const Sound& s);
// Frames in the sound (per channel) and its sample rate.
long long SoundFrames(const Sound& s);
int SoundRate(const Sound& s);
// The channel's position in frames of its sound (looping streams count on
// past the end).
double ChannelPosition(const Channel& ch);
// The channel's settings and sound as the mixer holds them.
float ChannelVolume(const Channel& ch);
float ChannelRate(const Channel& ch);
bool ChannelPaused(const Channel& ch);
Sound ChannelSound(const Channel& ch);  // nullptr when nothing was played on it
// Opens an SDL device on the named SDL driver even where the game would not
// (headless, or SDL's "dummy" driver, which calls back at the real pace with
// no output). False when it does not open.
bool OpenDeviceForTest(const std::string& sdl_driver);
// Holds the open device's callbacks, as a device that stops working does.
void HoldDeviceForTest(bool hold);
// Runs the silent driver on the real clock, as it does in a real run, instead
// of the headless one (AdvanceSilentAudio).
void UseWallClockForTest(bool on);
// Channels currently allocated.
int ChannelsInUse();

}  // namespace plat::audio_internal
