/*
 * Turns mono float samples into Ogg Vorbis or 16-bit WAV files, and Ogg Vorbis bytes back into
 * samples. Both writers build the whole file in memory and hand it to one helper, which writes a
 * side file and renames it into place. Encoding feeds the sound in blocks, collects the packets,
 * then cuts the stream at the sound's exact length. Decoding runs the Vorbis file reader over a
 * byte vector through read, seek and tell callbacks that share one position.
 */
#include "tools/sfx/audio_file.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace sfx {

// An empty result means the encoder refused the rate or quality, and WriteOgg reports it as an
// error. The continuation only shapes how the end is coded; its samples are not part of the
// sound's length.
std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, int rate, float quality,
                                     const std::vector<float>* continuation) {
    std::vector<unsigned char> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "kipwren-sfx");
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4B57);  // any fixed serial keeps the build reproducible
    // A page only points into the stream's own buffers, which later calls reuse, so its bytes are
    // copied out at once.
    auto put = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    // Vorbis needs these three header packets first and in this order. They are flushed to pages
    // of their own, so that the audio starts on a fresh page.
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put(og);

    // The sound, then (for a loop) what follows it when it plays again, so
    // that the encoder codes the end as it will be heard. The packets are
    // kept and the stream is cut where the sound ends: the last packet's
    // granule position marks the end, and the decoder drops the rest.
    std::vector<float> feed = samples;
    // At most 4096 samples of the continuation are used, or all of it when it is shorter.
    if (continuation)
        feed.insert(feed.end(), continuation->begin(),
                    continuation->begin() + long(std::min<std::size_t>(continuation->size(), 4096)));
    struct Packet {
        std::vector<unsigned char> bytes;
        ogg_int64_t granule;
    };
    // Holds copies, because the encoder reuses its packet memory while the cut can be chosen only
    // once all packets are known.
    std::vector<Packet> packets;
    std::size_t done = 0;
    bool finished = false;
    // 10000 samples go in as 4096, 4096 and 1808. One more round then writes 0 samples, which
    // tells the encoder that the input has ended and makes it release its last blocks.
    while (!finished) {
        if (done < feed.size()) {
            const std::size_t n = std::min<std::size_t>(4096, feed.size() - done);
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buf[0], feed.data() + done, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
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
    const ogg_int64_t total = ogg_int64_t(samples.size());
    // Stays at the full count if no packet reaches the end of the sound, so that everything is
    // kept.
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
        // The last packet usually runs past the sound. With 10000 samples and packets ending at
        // 9600 and 10624, the second is kept as the last and its position is lowered to 10000,
        // which makes the decoder drop the 624 extra samples.
        op.granulepos = std::min(packets[i].granule, total);
        // Packets 0 to 2 were the headers.
        op.packetno = ogg_int64_t(i) + 3;
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) put(og);
    }
    while (ogg_stream_flush(&os, &og)) put(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

namespace {

// The data goes to a ".part" file that is renamed only when complete, so a failed write leaves an
// existing file at path as it was.
bool WriteBytes(const std::string& path, const void* data, std::size_t size, std::string& error) {
    const std::string tmp = path + ".part";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = path + ": cannot write";
        return false;
    }
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered data may fail to reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = path + ": cannot write";
        return false;
    }
    return true;
}

// Borrows the bytes, which must outlive it. pos never exceeds their size, and MRead relies on that
// when it subtracts.
struct Mem {
    const std::vector<unsigned char>* b;
    std::size_t pos;
};
// Follows fread: it returns whole items and gives fewer near the end. With 100 bytes left, a
// request for 4096 single bytes gets 100, and the next gets 0, which means end of data.
std::size_t MRead(void* p, std::size_t s, std::size_t n, void* src) {
    auto* m = static_cast<Mem*>(src);
    if (s == 0) return 0;
    std::size_t k = std::min(s * n, m->b->size() - m->pos);
    std::memcpy(p, m->b->data() + m->pos, k);
    m->pos += k;
    return k / s;
}
// The end itself is a valid position, as the decoder seeks there to learn the length. A target
// outside the data returns -1 and leaves pos alone.
int MSeek(void* src, ogg_int64_t off, int whence) {
    auto* m = static_cast<Mem*>(src);
    ogg_int64_t base = whence == SEEK_CUR ? ogg_int64_t(m->pos) : whence == SEEK_END ? ogg_int64_t(m->b->size()) : 0;
    ogg_int64_t p = base + off;
    if (p < 0 || p > ogg_int64_t(m->b->size())) return -1;
    m->pos = std::size_t(p);
    return 0;
}
long MTell(void* src) { return long(static_cast<Mem*>(src)->pos); }

}  // namespace

bool WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality,
              std::string& error, const std::vector<float>* continuation) {
    std::vector<unsigned char> bytes = EncodeOgg(samples, rate, quality, continuation);
    if (bytes.empty()) {
        error = path + ": the encoder refused the sound";
        return false;
    }
    return WriteBytes(path, bytes.data(), bytes.size(), error);
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, std::string& error) {
    std::vector<unsigned char> b;
    // Bytes are pushed lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(v & 0xFF);
        b.push_back(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(t[i]));
    };
    b.reserve(44 + samples.size() * 2);
    const std::uint32_t data_bytes = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes. 1000
    // samples give 2000 data bytes, a size of 2036 and a file of 2044 bytes.
    u32(36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data_bytes);
    for (float v : samples) {
        // Clamping first keeps loud samples from wrapping round in 16 bits. 0.5 becomes 16384, and
        // -1 becomes -32767, so both signs scale alike.
        long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(std::uint16_t(std::int16_t(s)));
    }
    return WriteBytes(path, b.data(), b.size(), error);
}

// If the bytes cannot be opened as Ogg Vorbis, out and rate keep their old values.
bool DecodeOgg(const std::vector<unsigned char>& bytes, std::vector<float>& out, int& rate) {
    Mem m{&bytes, 0};
    // There is no close callback, because the bytes belong to the caller.
    ov_callbacks cb = {MRead, MSeek, nullptr, MTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return false;
    const vorbis_info* vi = ov_info(&vf, -1);
    rate = vi ? int(vi->rate) : 0;
    out.clear();
    bool ok = true;
    for (;;) {
        float** pcm;
        int section;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        // A negative count is a gap or damage in the stream. Decoding stops and false is returned,
        // but out keeps what was decoded before it.
        if (n < 0) {
            ok = false;
            break;
        }
        // Only the first channel is kept, so a stereo file yields its left side.
        out.insert(out.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return ok;
}

}  // namespace sfx
