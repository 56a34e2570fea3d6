// kipwren-sfx PATCH.sfx OUT.ogg [--wav OUT.wav] [--stats]
// Renders one sound-effect patch to Ogg Vorbis (44.1 kHz mono). --wav also
// writes the rendered samples as WAV; --stats prints one JSON line measuring
// the effect as the game will decode it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/common/output_file.h"
#include "tools/sfx/audio_file.h"
#include "tools/sfx/patch.h"
#include "tools/sfx/synth.h"

namespace sfx = kwtools::sfx;

namespace {

// Renders, encodes and decodes again in memory before any file is written, so an effect that fails
// the check produces no output.
int Main(int argc, char** argv) {
    kwtools::CommandLine line(argc, argv);
    const std::string wav = line.Value("--wav");
    const bool stats = line.Flag("--stats");
    const std::vector<std::string> files = line.Operands();
    // The empty message leaves just the usage text to explain the problem; RunTool, which wraps
    // this call, is given that text.
    if (files.size() != 2) throw kwtools::UsageError("");
    const std::string& in = files[0];
    const std::string& out = files[1];

    sfx::Patch patch;
    std::string error;
    if (!sfx::LoadPatch(in, patch, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<float> samples = sfx::Render(patch);
    const float quality = 0.8f;
    // A loop is followed by its own start, so the encoder gets the same samples as what comes
    // next. A sound that plays once has nothing after it.
    const std::vector<float>* continuation = patch.loop ? &samples : nullptr;
    std::vector<unsigned char> ogg = sfx::EncodeOgg(samples, sfx::RATE, quality, continuation);
    std::vector<float> heard;
    int rate = 0;
    // The length must match to the sample: in a loop, extra or lost frames would shift the seam.
    if (ogg.empty() || !sfx::DecodeOgg(ogg, heard, rate) || heard.size() != samples.size()) {
        std::fprintf(stderr, "%s: the encoded effect does not decode to its own length\n", in.c_str());
        return 1;
    }
    // The WAV is tried only after the Ogg has been written, and holds the rendered samples, not
    // the decoded ones.
    if (!kwtools::WriteOutputFile(out, ogg, &error) ||
        (!wav.empty() && !sfx::WriteWav(wav, samples, sfx::RATE, error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (stats) {
        // Measures the decoded samples, so that what the encoding changed shows in the figures.
        sfx::Stats s = sfx::Measure(heard);
        std::printf(
            "{\"patch\":\"%s\",\"loop\":%s,\"seconds\":%.4f,\"peak\":%.4f,\"rms\":%.4f,\"loudest_db\":%.2f,"
            "\"dc\":%.6f,\"edge_start\":%.4f,\"edge_end\":%.4f,\"seam_jump\":%.4f,\"typical_step\":%.4f,"
            "\"bytes\":%zu}\n",
            in.c_str(), patch.loop ? "true" : "false", s.seconds, s.peak, s.rms, s.loudest_db, s.dc, s.edge_start,
            s.edge_end, s.seam_jump, s.typical_step, ogg.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kwtools::RunTool("kipwren-sfx", "usage: kipwren-sfx PATCH.sfx OUT.ogg [--wav OUT.wav] [--stats]\n",
                            [&] { return Main(argc, argv); });
}
