// The audio mixer: sounds, channels, the SDL device and the silent driver.
//
// Every channel lives in a fixed table of slots guarded by one mutex. The
// game's calls take the mutex briefly; the device callback takes it for the
// length of one mix (a few hundred microseconds at most) and never allocates.
//
// Short sounds are decoded completely when they load. Long ones (music)
// stream: a decoder thread keeps a ring of decoded frames ready for each
// streaming channel, and the callback only reads those rings. Looping is
// sample-exact in both cases: the decoded path wraps its position, the
// streaming decoder seeks back to frame 0 the moment the file ends.
//
// With no device (the silent driver, the headless back end or a device that
// stopped calling back) positions advance with time instead, so that waiting
// for a piece to end works everywhere.
#include "platform/audio.h"

#include <SDL.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/assets.h"
#include "platform/audio_mixer.h"
#include "platform/display.h"
#include "platform/system.h"

namespace plat {

using audio_internal::MAX_CHANNELS;
using audio_internal::MIX_RATE;
using audio_internal::STREAM_RING_FRAMES;

struct SoundData {
    std::string name;
    bool loop = false;
    int channels = 1;  // 1 or 2
    int rate = MIX_RATE;
    std::int64_t frames = 0;
    // Decoded sounds: interleaved samples.
    std::vector<float> pcm;
    // Streamed sounds: the Ogg bytes (embedded, or owned when read from a file).
    bool streamed = false;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::vector<unsigned char> owned;
};

struct ChannelData {
    int slot = -1;
    ~ChannelData();
};

namespace {

// ---- Ogg bytes in memory --------------------------------------------------

struct MemFile {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

std::size_t MemRead(void* ptr, std::size_t size, std::size_t nmemb, void* src) {
    auto* m = static_cast<MemFile*>(src);
    if (size == 0 || nmemb == 0) return 0;
    std::size_t want = size * nmemb;
    std::size_t left = m->size - m->pos;
    std::size_t n = std::min(want, left);
    std::memcpy(ptr, m->data + m->pos, n);
    m->pos += n;
    return n / size;
}

int MemSeek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemFile*>(src);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = ogg_int64_t(m->pos);
    else if (whence == SEEK_END) base = ogg_int64_t(m->size);
    else if (whence != SEEK_SET) return -1;
    ogg_int64_t p = base + offset;
    if (p < 0 || p > ogg_int64_t(m->size)) return -1;
    m->pos = std::size_t(p);
    return 0;
}

long MemTell(void* src) { return long(static_cast<MemFile*>(src)->pos); }

const ov_callbacks kMemCallbacks = {MemRead, MemSeek, nullptr, MemTell};

// Every page of the file is present and passes its checksum.
bool PagesIntact(const unsigned char* data, std::size_t size) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    bool ok = true;
    std::size_t fed = 0;
    int pages = 0;
    while (ok) {
        ogg_page page;
        int r = ogg_sync_pageout(&sync, &page);
        if (r == 1) {
            ++pages;
            continue;
        }
        if (r < 0) {
            ok = false;
            break;
        }
        if (fed >= size) break;
        std::size_t n = std::min<std::size_t>(65536, size - fed);
        char* buf = ogg_sync_buffer(&sync, long(n));
        std::memcpy(buf, data + fed, n);
        ogg_sync_wrote(&sync, long(n));
        fed += n;
    }
    ogg_sync_clear(&sync);
    return ok && pages > 0;
}

// ---- streaming decoders ---------------------------------------------------

// One per streaming channel. The Ogg decoder itself belongs to the decoder
// thread; the ring's bookkeeping is guarded by the mixer's mutex.
struct StreamDecoder {
    Sound sound;
    MemFile file{};
    OggVorbis_File vf{};
    bool open = false;
    bool failed = false;
    // Ring of stereo frames: `count` frames from virtual frame `first` start
    // at ring index `head`. Virtual frames count on across loops.
    std::vector<float> ring;
    std::int64_t first = 0;
    int head = 0;
    int count = 0;
    bool eof = false;
    // Which start (the channel's stream generation) the ring holds; 0 = none.
    std::uint32_t gen = 0;
    // Decoder thread only: the virtual frame that the next decode gives.
    std::int64_t next_frame = 0;

    explicit StreamDecoder(Sound s) : sound(std::move(s)), ring(std::size_t(STREAM_RING_FRAMES) * 2) {
        file = MemFile{sound->data, sound->size, 0};
        open = ov_open_callbacks(&file, &vf, nullptr, 0, kMemCallbacks) == 0;
        failed = !open;
    }
    ~StreamDecoder() {
        if (open) ov_clear(&vf);
    }
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;
};
using DecoderPtr = std::shared_ptr<StreamDecoder>;

// ---- channel slots --------------------------------------------------------

struct Slot {
    bool used = false;
    Sound sound;                 // keeps the sound alive while it is on the channel
    SoundData* snd = nullptr;    // the same, for the mixing loop
    bool active = false;         // a sound is on and has not ended or been stopped
    bool paused = false;
    float volume = 1.0f;
    float rate = 1.0f;
    double pos = 0.0;            // frames of the sound
    std::uint32_t stream_gen = 0;  // bumps whenever a stream must restart at stream_target
    std::int64_t stream_target = 0;
    DecoderPtr dec;
    // The sound lined up to follow this one without a gap, and (streamed)
    // its decoder, filled from its start ahead of time.
    Sound next;
    SoundData* next_snd = nullptr;
    std::uint32_t next_gen = 0;
    DecoderPtr next_dec;
    // What the callback took off at a handover; the game's thread lets go
    // of it, so that nothing is freed inside the callback.
    Sound retired_sound;
    DecoderPtr retired_dec;
};

enum class Clock {
    Unset,    // decided on first use, by the back end
    Manual,   // headless: AdvanceSilentAudio moves the channels
    Wall,     // silent driver on a real run: the steady clock moves them
    Device,   // the device callback moves them (the clock takes over if it stops)
};

// A device that has not called back for this long is taken for dead.
constexpr std::int64_t DEVICE_STALL_MS = 500;

struct Mixer {
    std::mutex mu;
    Slot slots[MAX_CHANNELS];
    int in_use = 0;
    std::uint32_t next_gen = 1;
    Clock clock = Clock::Unset;
    std::int64_t clock_ms = 0;  // time up to which the channels have advanced
    SDL_AudioDeviceID device = 0;
    bool sdl_audio_up = false;
    std::string driver;
    std::size_t stream_threshold = audio_internal::DEFAULT_STREAM_THRESHOLD;

    // The decoder thread.
    std::mutex feed_mu;  // one feeding pass at a time
    std::thread feeder;
    std::condition_variable feed_cv;
    bool feeder_stop = false;
    bool feed_wanted = false;
};

// The mixer is never destroyed: channels and sounds held by the game's own
// statics (the music player, the effect list) may go after it at exit.
Mixer& M() {
    static Mixer& m = *new Mixer;
    return m;
}

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool ManualClockWanted() { return CurrentBackend() == BackendKind::Null; }

// A one-shot has run past its end (s.pos beyond its length): the lined-up
// sound takes over with the time left over. False when none is lined up.
// Moves pointers only, so the callback may run it.
bool FollowQueued(Slot& s) {
    if (!s.next_snd) return false;
    const double over = std::max(0.0, (s.pos - double(s.snd->frames)) / double(s.snd->rate));
    s.retired_sound = std::move(s.sound);
    s.retired_dec = std::move(s.dec);
    s.sound = std::move(s.next);
    s.snd = s.next_snd;
    s.next_snd = nullptr;
    s.dec = std::move(s.next_dec);
    s.stream_gen = s.next_gen;
    s.stream_target = 0;
    s.pos = over * double(s.snd->rate);
    return true;
}

// Moves one channel on by `frames` of its sound without mixing it.
void AdvanceSlot(Slot& s, double frames) {
    if (!s.used || !s.active || s.paused || !s.snd) return;
    double seconds_left = frames / double(s.snd->rate);
    for (;;) {
        const SoundData& d = *s.snd;
        s.pos += seconds_left * double(d.rate);
        // Steps of 1/60 s are whole numbers of frames; keep rounding noise
        // from leaving a sound one frame short of its end.
        const double whole = std::round(s.pos);
        if (std::fabs(s.pos - whole) < 1e-6) s.pos = whole;
        if (s.pos < double(d.frames)) break;
        if (d.loop && d.frames > 0) {
            s.pos = std::fmod(s.pos, double(d.frames));
            break;
        }
        const double over = s.pos - double(d.frames);
        s.pos = double(d.frames);
        if (!FollowQueued(s)) {
            s.active = false;
            return;
        }
        seconds_left = over / double(d.rate);
        s.pos = 0.0;
    }
    if (s.snd->streamed) {
        // The ring no longer follows the position: the decoder starts anew there.
        s.stream_gen = M().next_gen++;
        s.stream_target = std::int64_t(std::floor(s.pos));
    }
}

void AdvanceAllLocked(double seconds) {
    if (!(seconds > 0)) return;
    Mixer& m = M();
    for (Slot& s : m.slots) {
        if (!s.used || !s.active || s.paused || !s.snd) continue;
        AdvanceSlot(s, seconds * double(s.snd->rate) * double(std::max(0.0f, s.rate)));
    }
}

// Called on every entry from the game: lets the clock move the channels when
// no device does.
void TouchLocked() {
    Mixer& m = M();
    if (m.clock == Clock::Unset) {
        m.clock = ManualClockWanted() ? Clock::Manual : Clock::Wall;
        m.clock_ms = SteadyMs();
    }
    if (m.clock == Clock::Manual) return;
    std::int64_t now = SteadyMs();
    std::int64_t gap = now - m.clock_ms;
    if (m.clock == Clock::Device && gap <= DEVICE_STALL_MS) return;
    if (gap > 0) {
        AdvanceAllLocked(double(gap) / 1000.0);
        m.clock_ms = now;
    }
}

Slot* SlotOf(const Channel& ch) {
    if (!ch || ch->slot < 0 || ch->slot >= MAX_CHANNELS) return nullptr;
    Slot& s = M().slots[ch->slot];
    return s.used ? &s : nullptr;
}

// ---- mixing ---------------------------------------------------------------

inline void FrameAt(const SoundData& d, std::int64_t i, float& l, float& r) {
    if (d.channels == 2) {
        l = d.pcm[std::size_t(i) * 2];
        r = d.pcm[std::size_t(i) * 2 + 1];
    } else {
        l = r = d.pcm[std::size_t(i)];
    }
}

// Mixes up to `frames` of a decoded sound; answers the frames filled and
// sets `ended` when a one-shot ran out (s.pos is then past its end by the
// overshoot of the last step).
int MixDecoded(Slot& s, float* out, int frames, bool& ended) {
    const SoundData& d = *s.snd;
    if (d.frames <= 0) {
        ended = true;
        return 0;
    }
    const double step = double(d.rate) / MIX_RATE * double(s.rate);
    if (!(step > 0)) return frames;
    const float vol = s.volume;
    const double len = double(d.frames);
    double pos = s.pos;
    for (int i = 0; i < frames; ++i) {
        std::int64_t i0 = std::int64_t(pos);
        float t = float(pos - double(i0));
        std::int64_t i1 = i0 + 1;
        if (i1 >= d.frames) i1 = d.loop ? 0 : i0;
        float l0, r0, l1, r1;
        FrameAt(d, i0, l0, r0);
        FrameAt(d, i1, l1, r1);
        out[2 * i] += vol * (l0 + (l1 - l0) * t);
        out[2 * i + 1] += vol * (r0 + (r1 - r0) * t);
        pos += step;
        if (pos >= len) {
            if (!d.loop) {
                s.pos = pos;
                ended = true;
                return i + 1;
            }
            pos = std::fmod(pos, len);
        }
    }
    s.pos = pos;
    return frames;
}

// The same for a streamed sound. Answers fewer frames without `ended` when
// the decoder has not caught up (the position waits for it).
int MixStreamed(Slot& s, float* out, int frames, bool& ended) {
    StreamDecoder* dec = s.dec.get();
    if (!dec || dec->gen != s.stream_gen) return 0;  // not ready yet: hold the position
    const SoundData& d = *s.snd;
    const double step = double(d.rate) / MIX_RATE * double(s.rate);
    if (!(step > 0)) return frames;
    const float vol = s.volume;
    double pos = s.pos;
    int i = 0;
    for (; i < frames; ++i) {
        std::int64_t i0 = std::int64_t(pos);
        if (!d.loop && i0 >= d.frames) {
            s.pos = pos;
            ended = true;
            return i;
        }
        // Frames before the one in use are done with.
        if (i0 > dec->first) {
            std::int64_t drop = std::min<std::int64_t>(i0 - dec->first, dec->count);
            dec->head = int((dec->head + drop) % STREAM_RING_FRAMES);
            dec->count -= int(drop);
            dec->first += drop;
        }
        std::int64_t i1 = i0 + 1;
        if (!d.loop && i1 >= d.frames) i1 = i0;
        const std::int64_t have_end = dec->first + dec->count;
        if (i0 >= have_end && dec->eof) {
            // The file held fewer frames than it promised: it ends here.
            s.pos = std::max(pos, double(d.frames));
            ended = true;
            return i;
        }
        if (i1 >= have_end) {
            if (dec->eof) i1 = i0;
            else break;  // the decoder is behind: wait for it
        }
        if (i0 < dec->first) break;  // cannot happen; never read outside the ring
        int k0 = int((dec->head + (i0 - dec->first)) % STREAM_RING_FRAMES);
        int k1 = int((dec->head + (i1 - dec->first)) % STREAM_RING_FRAMES);
        const float* r = dec->ring.data();
        float t = float(pos - double(i0));
        out[2 * i] += vol * (r[2 * k0] + (r[2 * k1] - r[2 * k0]) * t);
        out[2 * i + 1] += vol * (r[2 * k0 + 1] + (r[2 * k1 + 1] - r[2 * k0 + 1]) * t);
        pos += step;
    }
    s.pos = pos;
    return i;
}

// Mixes one channel into out, going on into its lined-up sound in the same
// buffer when the current one ends.
void MixSlot(Slot& s, float* out, int frames) {
    int done = 0;
    while (done < frames && s.active && s.snd) {
        bool ended = false;
        int n = s.snd->streamed ? MixStreamed(s, out + 2 * done, frames - done, ended)
                                : MixDecoded(s, out + 2 * done, frames - done, ended);
        done += n;
        if (!ended) break;
        if (!FollowQueued(s)) {
            s.active = false;
            break;
        }
    }
}

void MixLocked(float* out, int frames) {
    Mixer& m = M();
    std::fill(out, out + std::size_t(frames) * 2, 0.0f);
    for (Slot& s : m.slots) {
        if (!s.used || !s.active || s.paused || !s.snd) continue;
        MixSlot(s, out, frames);
    }
    for (std::size_t i = 0; i < std::size_t(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SDLCALL DeviceCallback(void*, Uint8* stream, int len) {
    Mixer& m = M();
    std::lock_guard<std::mutex> lock(m.mu);
    m.clock_ms = SteadyMs();
    MixLocked(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

// ---- the decoder thread ---------------------------------------------------

constexpr int DECODE_CHUNK = 4096;

// Decodes up to `want` stereo frames into out; loops back to the start of a
// looping file. Answers the frames written; sets eof at the end of a one-shot
// file or on a fault that decoding cannot pass.
int DecodeSome(StreamDecoder& dec, float* out, int want, bool& eof) {
    int got = 0;
    int stalls = 0;
    while (got < want) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&dec.vf, &pcm, want - got, &section);
        if (n == OV_HOLE) {
            if (++stalls > 64) {
                eof = true;
                break;
            }
            continue;  // damaged page: skip it
        }
        if (n < 0) {
            eof = true;
            break;
        }
        if (n == 0) {
            if (dec.sound->loop && ov_pcm_seek(&dec.vf, 0) == 0 && ++stalls < 4) continue;
            eof = true;
            break;
        }
        stalls = 0;
        const vorbis_info* vi = ov_info(&dec.vf, -1);
        const bool stereo = vi && vi->channels >= 2;
        for (long i = 0; i < n; ++i) {
            out[2 * (got + i)] = pcm[0][i];
            out[2 * (got + i) + 1] = stereo ? pcm[1][i] : pcm[0][i];
        }
        got += int(n);
    }
    return got;
}

DecoderPtr& DecOf(Slot& s, bool next) { return next ? s.next_dec : s.dec; }
const Sound& SoundOf(const Slot& s, bool next) { return next ? s.next : s.sound; }
std::uint32_t GenOf(const Slot& s, bool next) { return next ? s.next_gen : s.stream_gen; }

// One pass of the decoder thread: every streaming channel (and every
// streamed sound lined up on a channel) gets a decoder at the right place
// and a full ring.
void FeedPass() {
    Mixer& m = M();
    std::lock_guard<std::mutex> feed_lock(m.feed_mu);
    struct Work {
        int slot;
        bool next;  // the lined-up sound rather than the playing one
        Sound sound;
        DecoderPtr dec;
        std::uint32_t gen;
        std::int64_t target;
    };
    std::vector<Work> work;
    std::vector<Sound> let_go_sounds;
    std::vector<DecoderPtr> let_go_decoders;
    {
        std::lock_guard<std::mutex> lock(m.mu);
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            Slot& s = m.slots[i];
            if (s.retired_sound) let_go_sounds.push_back(std::move(s.retired_sound));
            if (s.retired_dec) let_go_decoders.push_back(std::move(s.retired_dec));
            if (!s.used || !s.active || !s.snd) continue;
            if (s.snd->streamed) work.push_back(Work{i, false, s.sound, s.dec, s.stream_gen, s.stream_target});
            if (s.next_snd && s.next_snd->streamed) work.push_back(Work{i, true, s.next, s.next_dec, s.next_gen, 0});
        }
    }
    static thread_local std::vector<float> scratch(std::size_t(DECODE_CHUNK) * 2);
    for (Work& w : work) {
        if (!w.dec || w.dec->sound != w.sound) {
            auto fresh = std::make_shared<StreamDecoder>(w.sound);
            DecoderPtr old;
            {
                std::lock_guard<std::mutex> lock(m.mu);
                Slot& s = m.slots[w.slot];
                if (!s.used || SoundOf(s, w.next) != w.sound) continue;
                old = std::move(DecOf(s, w.next));
                DecOf(s, w.next) = fresh;
            }
            w.dec = fresh;
        }
        StreamDecoder& dec = *w.dec;
        if (dec.failed) continue;
        bool restart;
        {
            std::lock_guard<std::mutex> lock(m.mu);
            restart = dec.gen != w.gen;
        }
        if (restart) {
            std::int64_t start = w.sound->frames > 0 ? w.target % w.sound->frames : 0;
            if (ov_pcm_seek(&dec.vf, start) != 0) {
                dec.failed = true;
                continue;
            }
            std::lock_guard<std::mutex> lock(m.mu);
            Slot& s = m.slots[w.slot];
            if (!s.used || DecOf(s, w.next) != w.dec || GenOf(s, w.next) != w.gen) continue;
            dec.first = w.target;
            dec.head = 0;
            dec.count = 0;
            dec.eof = false;
            dec.gen = w.gen;
            dec.next_frame = w.target;
        }
        for (;;) {
            int room;
            {
                std::lock_guard<std::mutex> lock(m.mu);
                if (dec.eof || dec.gen != w.gen) break;
                room = STREAM_RING_FRAMES - dec.count;
            }
            if (room < DECODE_CHUNK / 4) break;
            bool eof = false;
            int n = DecodeSome(dec, scratch.data(), std::min(room, DECODE_CHUNK), eof);
            std::lock_guard<std::mutex> lock(m.mu);
            if (dec.gen != w.gen) break;
            // The decoder may have moved from the lined-up place to the
            // playing one meanwhile (a handover); either way it is still this
            // channel's and its generation matches.
            Slot& s = m.slots[w.slot];
            if (!s.used || (s.dec != w.dec && s.next_dec != w.dec)) break;
            // The callback may have dropped frames meanwhile; the ring only grows here.
            for (int i = 0; i < n; ++i) {
                int k = (dec.head + dec.count + i) % STREAM_RING_FRAMES;
                dec.ring[2 * std::size_t(k)] = scratch[2 * std::size_t(i)];
                dec.ring[2 * std::size_t(k) + 1] = scratch[2 * std::size_t(i) + 1];
            }
            dec.count += n;
            dec.next_frame += n;
            if (eof) dec.eof = true;
            if (n == 0) break;
        }
    }
    // The last references to replaced decoders and retired sounds drop here,
    // off the callback.
}

void FeederLoop() {
    Mixer& m = M();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m.mu);
            m.feed_cv.wait_for(lock, std::chrono::milliseconds(10), [&] { return m.feeder_stop || m.feed_wanted; });
            if (m.feeder_stop) return;
            m.feed_wanted = false;
        }
        FeedPass();
    }
}

void StartFeeder() {
    Mixer& m = M();
    if (m.feeder.joinable()) return;
    m.feeder_stop = false;
    m.feeder = std::thread(FeederLoop);
}

void StopFeeder() {
    Mixer& m = M();
    if (!m.feeder.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m.mu);
        m.feeder_stop = true;
    }
    m.feed_cv.notify_all();
    m.feeder.join();
}

void CloseDevice() {
    Mixer& m = M();
    SDL_AudioDeviceID dev;
    {
        std::lock_guard<std::mutex> lock(m.mu);
        dev = m.device;
        m.device = 0;
        m.clock = ManualClockWanted() ? Clock::Manual : Clock::Wall;
        m.clock_ms = SteadyMs();
    }
    // Closing waits for a running callback, which takes the mutex: never hold it here.
    if (dev) SDL_CloseAudioDevice(dev);
    StopFeeder();
    if (m.sdl_audio_up) {
        SDL_AudioQuit();
        m.sdl_audio_up = false;
    }
}

// Closes the device when the program's statics go, should the exit handlers
// not have run. It makes the mixer first, so the mixer outlives it.
struct DeviceGuard {
    DeviceGuard() { M(); }
    ~DeviceGuard() { CloseDevice(); }
};
DeviceGuard g_device_guard;

bool IsSkippedSdlDriver(const std::string& name) { return name == "disk" || name == "dummy"; }

Sound Decode(const std::string& url, const unsigned char* data, std::size_t size, std::vector<unsigned char> owned,
             int flags) {
    MemFile mf{data, size, 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&mf, &vf, nullptr, 0, kMemCallbacks) != 0) return nullptr;
    auto snd = std::make_shared<SoundData>();
    snd->name = url;
    snd->loop = (flags & SOUND_LOOP) != 0;
    const vorbis_info* vi = ov_info(&vf, -1);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate <= 0 || total < 0) {
        ov_clear(&vf);
        return nullptr;
    }
    snd->channels = vi->channels;
    snd->rate = int(vi->rate);
    snd->frames = total;
    const std::size_t decoded_bytes = std::size_t(total) * std::size_t(vi->channels) * sizeof(float);
    if (decoded_bytes > M().stream_threshold) {
        ov_clear(&vf);
        if (!PagesIntact(data, size)) return nullptr;
        snd->streamed = true;
        snd->owned = std::move(owned);
        snd->data = snd->owned.empty() ? data : snd->owned.data();
        snd->size = size;
        return snd;
    }
    snd->pcm.resize(std::size_t(total) * std::size_t(snd->channels));
    std::int64_t got = 0;
    bool damaged = false;
    while (got < total) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, int(std::min<std::int64_t>(4096, total - got)), &section);
        if (n == 0) break;
        if (n < 0) {
            damaged = true;
            break;
        }
        const vorbis_info* cur = ov_info(&vf, -1);
        if (!cur || cur->channels != snd->channels) {
            damaged = true;
            break;
        }
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < snd->channels; ++c)
                snd->pcm[std::size_t(got + i) * std::size_t(snd->channels) + std::size_t(c)] = pcm[c][i];
        got += n;
    }
    ov_clear(&vf);
    if (damaged || got != total) return nullptr;
    if (!PagesIntact(data, size)) return nullptr;
    return snd;
}

bool OpenSdl(const std::string& name) {
    Mixer& m = M();
    CloseDevice();
    {
        std::lock_guard<std::mutex> lock(m.mu);
        m.driver.clear();  // until the new device opens
    }
    if (SDL_AudioInit(name.c_str()) != 0) {
        SDL_AudioQuit();
        return false;
    }
    m.sdl_audio_up = true;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = MIX_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = DeviceCallback;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        SDL_AudioQuit();
        m.sdl_audio_up = false;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m.mu);
        m.device = dev;
        m.driver = name;
        m.clock = Clock::Device;
        m.clock_ms = SteadyMs();
        for (Slot& s : m.slots)
            if (s.used && s.active && s.snd && s.snd->streamed) {
                s.stream_gen = m.next_gen++;
                s.stream_target = std::int64_t(std::floor(s.pos));
            }
    }
    StartFeeder();
    SDL_PauseAudioDevice(dev, 0);
    static bool handler_added = false;
    if (!handler_added) {
        handler_added = true;
        OnEnd(ShutdownAudio);
    }
    return true;
}

}  // namespace

ChannelData::~ChannelData() {
    if (slot < 0 || slot >= MAX_CHANNELS) return;
    Slot old;  // its sounds and decoders are freed after the lock, as it goes last
    Mixer& m = M();
    std::lock_guard<std::mutex> lock(m.mu);
    old = std::move(m.slots[slot]);
    m.slots[slot] = Slot{};
    --m.in_use;
}

// ---- drivers --------------------------------------------------------------

std::vector<std::string> AudioDrivers() {
    std::vector<std::string> out;
    if (CurrentBackend() != BackendKind::Null) {
        int n = SDL_GetNumAudioDrivers();
        for (int i = 0; i < n; ++i) {
            const char* name = SDL_GetAudioDriver(i);
            if (name && !IsSkippedSdlDriver(name)) out.emplace_back(name);
        }
    }
    out.emplace_back("silent");
    return out;
}

bool SetAudioDriver(const std::string& name) {
    Mixer& m = M();
    if (name == "silent") {
        CloseDevice();
        std::lock_guard<std::mutex> lock(m.mu);
        m.driver = "silent";
        return true;
    }
    auto list = AudioDrivers();
    if (std::find(list.begin(), list.end(), name) == list.end()) return false;
    return OpenSdl(name);
}

std::string CurrentAudioDriver() {
    std::lock_guard<std::mutex> lock(M().mu);
    return M().driver;
}

void ShutdownAudio() {
    CloseDevice();
    std::lock_guard<std::mutex> lock(M().mu);
    M().driver.clear();
}

// ---- sounds ---------------------------------------------------------------

Sound LoadSound(const std::string& url, int flags) {
    std::vector<unsigned char> owned;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::string name;
    if (SplitIncbinUrl(url, name)) {
        const EmbeddedAsset* a = FindAsset(name);
        if (!a) return nullptr;
        data = a->data;
        size = a->size;
    } else {
        if (!ReadWholeFile(url, owned)) return nullptr;
        data = owned.data();
        size = owned.size();
    }
    if (!data || size == 0) return nullptr;
    return Decode(url, data, size, std::move(owned), flags);
}

double SoundLength(const Sound& s) {
    if (!s || s->rate <= 0) return 0.0;
    return double(s->frames) / double(s->rate);
}

// ---- channels -------------------------------------------------------------

Channel AllocChannel() {
    auto ch = std::make_shared<ChannelData>();
    Mixer& m = M();
    std::lock_guard<std::mutex> lock(m.mu);
    TouchLocked();
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        if (!m.slots[i].used) {
            m.slots[i] = Slot{};
            m.slots[i].used = true;
            ch->slot = i;
            ++m.in_use;
            break;
        }
    }
    return ch;  // with no free slot the channel exists but plays nothing
}

namespace {
// What a channel lets go of, held until the mixer's lock is released.
struct LetGo {
    Sound sounds[3];
    DecoderPtr decoders[2];
};

void ClearQueueLocked(Slot& s, LetGo& g) {
    g.sounds[1] = std::move(s.next);
    s.next_snd = nullptr;
    g.decoders[0] = std::move(s.next_dec);
    g.sounds[2] = std::move(s.retired_sound);
    g.decoders[1] = std::move(s.retired_dec);
}

Channel Start(const Sound& s, const Channel& given, bool paused) {
    Channel ch = given ? given : AllocChannel();
    if (!s) return ch;
    Mixer& m = M();
    LetGo let_go;
    {
        std::lock_guard<std::mutex> lock(m.mu);
        TouchLocked();
        Slot* slot = SlotOf(ch);
        if (!slot) return ch;
        ClearQueueLocked(*slot, let_go);
        let_go.sounds[0] = std::move(slot->sound);
        slot->sound = s;
        slot->snd = s.get();
        slot->active = true;
        slot->paused = paused;
        slot->pos = 0.0;
        if (s->streamed) {
            slot->stream_gen = m.next_gen++;
            slot->stream_target = 0;
            m.feed_wanted = true;
        }
    }
    if (s->streamed) m.feed_cv.notify_all();
    return ch;
}
}  // namespace

Channel PlaySound(const Sound& s, const Channel& ch) { return Start(s, ch, false); }
Channel CueSound(const Sound& s, const Channel& ch) { return Start(s, ch, true); }

void QueueSound(const Sound& s, const Channel& ch) {
    if (!s || !ch) return;
    Mixer& m = M();
    LetGo let_go;
    bool start_now = false;
    {
        std::lock_guard<std::mutex> lock(m.mu);
        TouchLocked();
        Slot* slot = SlotOf(ch);
        if (!slot) return;
        if (slot->active && slot->snd) {
            ClearQueueLocked(*slot, let_go);
            slot->next = s;
            slot->next_snd = s.get();
            slot->next_gen = m.next_gen++;
            if (s->streamed) m.feed_wanted = true;
        } else {
            start_now = true;
        }
    }
    if (start_now) {
        PlaySound(s, ch);  // nothing to follow: it starts at once
        return;
    }
    if (s->streamed) m.feed_cv.notify_all();
}

void PauseChannel(const Channel& ch) {
    std::lock_guard<std::mutex> lock(M().mu);
    TouchLocked();
    if (Slot* s = SlotOf(ch)) s->paused = true;
}

void ResumeChannel(const Channel& ch) {
    std::lock_guard<std::mutex> lock(M().mu);
    TouchLocked();
    if (Slot* s = SlotOf(ch)) s->paused = false;
}

void StopChannel(const Channel& ch) {
    LetGo let_go;
    std::lock_guard<std::mutex> lock(M().mu);
    TouchLocked();
    if (Slot* s = SlotOf(ch)) {
        ClearQueueLocked(*s, let_go);
        s->active = false;
        s->paused = false;
        s->pos = 0.0;
    }
}

void SetChannelVolume(const Channel& ch, float volume) {
    if (std::isnan(volume)) return;
    std::lock_guard<std::mutex> lock(M().mu);
    TouchLocked();
    if (Slot* s = SlotOf(ch)) s->volume = std::clamp(volume, 0.0f, 1.0f);
}

void SetChannelRate(const Channel& ch, float rate) {
    if (std::isnan(rate)) return;
    std::lock_guard<std::mutex> lock(M().mu);
    TouchLocked();
    if (Slot* s = SlotOf(ch)) s->rate = std::clamp(rate, 0.0f, 16.0f);
}

bool ChannelPlaying(const Channel& ch) {
    std::lock_guard<std::mutex> lock(M().mu);
    TouchLocked();
    Slot* s = SlotOf(ch);
    return s && s->active;
}

void AdvanceSilentAudio(double seconds) {
    Mixer& m = M();
    std::lock_guard<std::mutex> lock(m.mu);
    TouchLocked();
    if (m.clock != Clock::Manual) return;  // a device or the real clock keeps the time
    AdvanceAllLocked(seconds);
}

// ---- for the platform's tests ---------------------------------------------

namespace audio_internal {

void MixFrames(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(M().mu);
    MixLocked(out, frames);
}

void MixChannelFrames(const Channel& ch, float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + std::size_t(frames) * 2, 0.0f);
    std::lock_guard<std::mutex> lock(M().mu);
    Slot* s = SlotOf(ch);
    if (!s || !s->active || s->paused || !s->snd) return;
    MixSlot(*s, out, frames);
    for (std::size_t i = 0; i < std::size_t(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void PumpStreams() { FeedPass(); }

void SetStreamThreshold(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(M().mu);
    M().stream_threshold = bytes;
}

bool SoundIsStreamed(const Sound& s) { return s && s->streamed; }
long long SoundFrames(const Sound& s) { return s ? s->frames : 0; }
int SoundRate(const Sound& s) { return s ? s->rate : 0; }

double ChannelPosition(const Channel& ch) {
    std::lock_guard<std::mutex> lock(M().mu);
    Slot* s = SlotOf(ch);
    return s ? s->pos : 0.0;
}

float ChannelVolume(const Channel& ch) {
    std::lock_guard<std::mutex> lock(M().mu);
    Slot* s = SlotOf(ch);
    return s ? s->volume : 0.0f;
}

float ChannelRate(const Channel& ch) {
    std::lock_guard<std::mutex> lock(M().mu);
    Slot* s = SlotOf(ch);
    return s ? s->rate : 0.0f;
}

bool ChannelPaused(const Channel& ch) {
    std::lock_guard<std::mutex> lock(M().mu);
    Slot* s = SlotOf(ch);
    return s && s->paused;
}

Sound ChannelSound(const Channel& ch) {
    std::lock_guard<std::mutex> lock(M().mu);
    Slot* s = SlotOf(ch);
    return s ? s->sound : nullptr;
}

bool OpenDeviceForTest(const std::string& sdl_driver) { return OpenSdl(sdl_driver); }

void HoldDeviceForTest(bool hold) {
    SDL_AudioDeviceID dev;
    {
        std::lock_guard<std::mutex> lock(M().mu);
        dev = M().device;
    }
    if (dev) SDL_PauseAudioDevice(dev, hold ? 1 : 0);
}

void UseWallClockForTest(bool on) {
    std::lock_guard<std::mutex> lock(M().mu);
    Mixer& m = M();
    if (m.device) return;
    m.clock = on || !ManualClockWanted() ? Clock::Wall : Clock::Manual;
    m.clock_ms = SteadyMs();
}

int ChannelsInUse() {
    std::lock_guard<std::mutex> lock(M().mu);
    return M().in_use;
}

}  // namespace audio_internal

}  // namespace plat
