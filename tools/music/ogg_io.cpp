/*
 * Writes stereo float audio as Ogg Vorbis and reads Vorbis files back into the same interleaved
 * layout. Writing feeds samples to the encoder in chunks, takes blocks out, turns them into
 * packets and lets the Ogg stream gather those into pages for the file. Reading leaves these
 * stages to vorbisfile and then compares the decoded length with the one the stream states. Both
 * directions report failure by returning false with a sentence in the error string.
 */
#include "tools/music/ogg_io.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace kwm {

namespace {

// A short count from either write is a failure; the body is not tried after a failed header.
bool WritePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) == static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) == static_cast<size_t>(page.body_len);
}

}  // namespace

bool WriteOgg(const std::string& path, const Audio& audio, float quality, std::string* error) {
    // The data goes to a neighbouring file first, so a failed encode leaves an existing file at
    // the path as it was.
    const std::string tmp = path + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, SAMPLE_RATE, quality) != 0) {
        // Only the info struct is set up at this point, so only that is cleared.
        vorbis_info_clear(&vi);
        std::fclose(f);
        std::remove(tmp.c_str());
        *error = "the Vorbis encoder refused its settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "kipwren-music");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A serial number from the name keeps the build's output reproducible.
    ogg_stream_init(&os, static_cast<int>(std::hash<std::string>{}(path.substr(path.find_last_of('/') + 1)) & 0x7fffffff));
    ogg_packet header, header_comm, header_code;
    // Vorbis demands these three packets first and in this order: identification, comments,
    // codebooks.
    vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &header_comm);
    ogg_stream_packetin(&os, &header_code);
    ogg_page og;
    // Flushing forces the headers out even if they fill no page, so that the audio starts on a
    // page of its own, as the format requires.
    bool ok = true;
    while (ogg_stream_flush(&os, &og) != 0) ok = ok && WritePage(f, og);

    const int64_t frames = audio.Frames();
    const float* src = audio.samples.data();
    int64_t done = 0;
    bool eos = false;
    bool ended = false;
    while (!eos && ok) {
        const int chunk = 4096;
        if (done < frames) {
            int n = static_cast<int>(std::min<int64_t>(chunk, frames - done));
            // The encoder wants one array per channel, so the interleaved samples are split here.
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) {
                buf[0][i] = src[2 * (done + i)];
                buf[1][i] = src[2 * (done + i) + 1];
            }
            vorbis_analysis_wrote(&vd, n);
            done += n;
        } else if (!ended) {
            // Zero samples tell the encoder that the input is over; it then marks the last packet
            // as the end of the stream. This must happen once, also for empty audio.
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        }
        bool any = false;
        // The encoder holds samples back until a block is complete, so a pass without a block is
        // normal before the end.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            any = true;
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    ok = ok && WritePage(f, og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Without this way out the loop would spin for ever if no page carried the end mark.
        if (ended && !any && !eos) {
            // the encoder is drained: flush what the stream still holds
            while (ogg_stream_flush(&os, &og) != 0) {
                ok = ok && WritePage(f, og);
                if (ogg_page_eos(&og)) eos = true;
            }
            break;
        }
    }
    // Torn down in reverse order of setup, as the block relies on the analysis state and that on
    // the info struct.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing writes out what stdio still buffers, so a full disk may show up only here.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::remove(tmp.c_str());
        *error = "writing " + tmp + " failed";
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        *error = "cannot rename " + tmp + " to " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadOgg(const std::string& path, Audio* audio, std::string* error) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        *error = "cannot open " + path + " as Ogg Vorbis";
        return false;
    }
    vorbis_info* vi = ov_info(&vf, -1);
    const int channels = vi ? vi->channels : 0;
    if (channels < 1 || channels > 2) {
        ov_clear(&vf);
        *error = path + ": unsupported channel count";
        return false;
    }
    // Negative when the length cannot be told; then nothing is reserved and the final comparison
    // is skipped.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    audio->samples.clear();
    if (total > 0) audio->samples.reserve(static_cast<size_t>(total) * 2);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // May deliver fewer frames than asked for; only 0 means the end.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&vf);
            *error = path + ": damaged Vorbis data";
            return false;
        }
        for (long i = 0; i < n; ++i) {
            audio->samples.push_back(pcm[0][i]);
            // A mono file gets its one channel on both sides, so the result is always stereo.
            audio->samples.push_back(pcm[channels > 1 ? 1 : 0][i]);
        }
    }
    ov_clear(&vf);
    // Catches a file that decodes without an error but comes out longer or shorter than stated.
    if (total >= 0 && audio->Frames() != total) {
        *error = path + ": decoded " + std::to_string(audio->Frames()) + " samples, the stream says " + std::to_string(total);
        return false;
    }
    return true;
}

}  // namespace kwm
