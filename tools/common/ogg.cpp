/*
 * Encodes interleaved float samples into an in-memory Ogg Vorbis stream and decodes such a stream
 * back, using libvorbis, libogg and vorbisfile. Encoding first collects the packets, then puts
 * those up to the end of the sound into pages and sets the last granule position to the exact
 * frame count. Decoding reads the bytes through callbacks and checks the frames it got against the
 * length the stream declares, which rests on that last position.
 */
#include "tools/common/ogg.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kwtools {

std::vector<unsigned char> EncodeOgg(const OggFormat& format, const std::vector<float>& samples,
                                     const std::vector<float>* continuation) {
    std::vector<unsigned char> out;
    const int channels = format.channels;
    // The feeding loop below knows just two layouts, mono and stereo; other counts give an empty
    // result.
    if (channels < 1 || channels > 2) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, format.rate, format.quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (!format.encoder.empty()) vorbis_comment_add_tag(&vc, "ENCODER", format.encoder.c_str());
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, format.serial);
    // A page's header and body are separate buffers that belong to libogg and last only until the
    // next call on the stream, so both are copied at once.
    auto put = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    // Flushing here closes the header pages, because Vorbis audio has to begin on a fresh page.
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put(og);

    // The sound, then (for a loop) what follows it when it plays again, so
    // that the encoder codes the end as it will be heard. The packets are
    // kept and the stream is cut where the sound ends: the last packet's
    // granule position marks the end, and the decoder drops the rest.
    const std::size_t frames = samples.size() / std::size_t(channels);
    // Whole frames only: 5 stereo values make 2 frames, and the fifth value is dropped.
    std::vector<float> feed(samples.begin(), samples.begin() + long(frames * std::size_t(channels)));
    if (continuation) {
        const std::size_t more = std::min<std::size_t>(continuation->size() / std::size_t(channels), 4096);
        feed.insert(feed.end(), continuation->begin(), continuation->begin() + long(more * std::size_t(channels)));
    }
    // Holds its own copy of the bytes, since libvorbis reuses the packet memory as encoding goes
    // on.
    struct Packet {
        std::vector<unsigned char> bytes;
        ogg_int64_t granule;
    };
    std::vector<Packet> packets;
    const std::size_t feed_frames = feed.size() / std::size_t(channels);
    std::size_t done = 0;
    bool finished = false;
    while (!finished) {
        if (done < feed_frames) {
            const std::size_t n = std::min<std::size_t>(4096, feed_frames - done);
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            if (channels == 1) {
                std::memcpy(buf[0], feed.data() + done, n * sizeof(float));
            } else {
                const float* src = feed.data() + 2 * done;
                for (std::size_t i = 0; i < n; ++i) {
                    buf[0][i] = src[2 * i];
                    buf[1][i] = src[2 * i + 1];
                }
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            // Writing zero frames marks the end of the input; the loop below then drains the
            // blocks still held back.
            vorbis_analysis_wrote(&vd, 0);
            finished = true;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op))
                packets.push_back(Packet{std::vector<unsigned char>(op.packet, op.packet + op.bytes), op.granulepos});
        }
    }
    const ogg_int64_t total = ogg_int64_t(frames);
    // Counts the packets to keep. With total 1000 and granules 0, 576 and 1152, index 2 is the
    // first to reach the total, so last becomes 3. If none reaches it, all are kept.
    std::size_t last = packets.size();
    for (std::size_t i = 0; i < packets.size(); ++i)
        if (packets[i].granule >= total) {
            last = i + 1;
            break;
        }
    for (std::size_t i = 0; i < last; ++i) {
        ogg_packet op{};
        op.packet = packets[i].bytes.data();
        op.bytes = long(packets[i].bytes.size());
        op.b_o_s = 0;
        op.e_o_s = i + 1 == last;
        // In that example 1152 is lowered to 1000, which makes the decoded length exact.
        op.granulepos = std::min(packets[i].granule, total);
        // The three header packets have numbers 0 to 2, so audio starts at 3.
        op.packetno = ogg_int64_t(i) + 3;
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) put(og);
    }
    while (ogg_stream_flush(&os, &og)) put(og);
    // The block and the encoder state refer to vi, so vi must be cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

namespace {

struct Memory {
    const std::vector<unsigned char>* bytes;
    std::size_t pos;
};

std::size_t MemoryRead(void* p, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    if (size == 0) return 0;
    // Hands out whole items only, as fread does: with size 4, count 3 and 10 bytes left, 8 bytes
    // are copied and 2 is returned. The subtraction cannot wrap, because pos never passes the end.
    const std::size_t k = std::min(size * count, m->bytes->size() - m->pos) / size * size;
    if (k > 0) std::memcpy(p, m->bytes->data() + m->pos, k);
    m->pos += k;
    return k / size;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const ogg_int64_t base =
        whence == SEEK_CUR ? ogg_int64_t(m->pos) : whence == SEEK_END ? ogg_int64_t(m->bytes->size()) : 0;
    const ogg_int64_t p = base + offset;
    // A position equal to the size is allowed, since vorbisfile seeks to the end to learn the
    // length.
    if (p < 0 || p > ogg_int64_t(m->bytes->size())) return -1;
    m->pos = std::size_t(p);
    return 0;
}

long MemoryTell(void* source) { return long(static_cast<Memory*>(source)->pos); }

}  // namespace

bool DecodeOgg(const std::vector<unsigned char>& bytes, OggAudio* out, std::string* error) {
    Memory m{&bytes, 0};
    // There is no close callback because the caller owns the bytes.
    ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&m, &vf, nullptr, 0, callbacks) != 0) {
        *error = "not an Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* vi = ov_info(&vf, -1);
    const int channels = vi ? vi->channels : 0;
    if (channels < 1 || channels > 2) {
        ov_clear(&vf);
        *error = "unsupported channel count";
        return false;
    }
    out->channels = channels;
    out->rate = int(vi->rate);
    out->samples.clear();
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) out->samples.reserve(std::size_t(total) * std::size_t(channels));
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        // A gap in the data also arrives as a negative value, so it fails the decode instead of
        // being skipped. *out then keeps the samples decoded so far.
        if (n < 0) {
            ov_clear(&vf);
            *error = "damaged Vorbis data";
            return false;
        }
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) out->samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    // A negative total means the length is unknown, and the check is left out.
    if (total >= 0 && out->Frames() != total) {
        *error = "decoded " + std::to_string(out->Frames()) + " samples, the stream says " + std::to_string(total);
        return false;
    }
    return true;
}

}  // namespace kwtools
