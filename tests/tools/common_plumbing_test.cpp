// The asset tools' shared plumbing: the command line, the one source error,
// output files, the Ogg Vorbis encoder and decoder, and the oscillators.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/common/command_line.h"
#include "tools/common/ogg.h"
#include "tools/common/oscillator.h"
#include "tools/common/output_file.h"
#include "tools/common/source_error.h"

namespace {

using kwtools::CommandLine;
using kwtools::UsageError;

// The queries take what they find off the line, so Operands comes last and sees what is left.
TEST(ToolCommandLine, OptionsAnywhereAndOperandsInOrder) {
    CommandLine line({"in.sfx", "--stats", "out.ogg", "--wav", "out.wav", "--zoom=4", "-I", "a", "-I", "b"});
    EXPECT_TRUE(line.Flag("--stats"));
    EXPECT_FALSE(line.Flag("--stats"));  // taken
    // The value is taken together with its option; otherwise out.wav would turn up among the
    // operands.
    EXPECT_EQ(line.Value("--wav"), "out.wav");
    EXPECT_EQ(line.Value("--missing", "fallback"), "fallback");
    // The arguments are the name, the fallback, the least and the greatest value. The 4 comes from
    // the "--zoom=4" form, while the absent --scale below gives its fallback of 2.
    EXPECT_EQ(line.Number("--zoom", 3, 1, 16), 4);
    EXPECT_EQ(line.Number("--scale", 2, 1, 8), 2);
    EXPECT_EQ(line.Values("-I"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(line.Operands(), (std::vector<std::string>{"in.sfx", "out.ogg"}));
}

TEST(ToolCommandLine, SubcommandDoubleDashAndNegativeNumbers) {
    // "-3" is a negative number and counts as an operand. The "--" ends the options and is itself
    // dropped, so "--zoom" and "-x" after it are operands too.
    CommandLine line({"sample", "font.ttf", "-3", "--", "--zoom", "-x"});
    EXPECT_EQ(line.Command(), "sample");
    EXPECT_EQ(line.Number("--zoom", 3, 1, 16), 3);  // after "--": an operand
    EXPECT_EQ(line.Operands(), (std::vector<std::string>{"font.ttf", "-3", "--zoom", "-x"}));
    EXPECT_EQ(CommandLine({"--check", "a"}).Command(), "");
    EXPECT_EQ(CommandLine(std::vector<std::string>{}).Command(), "");
}

TEST(ToolCommandLine, FaultsAreUsageErrors) {
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    // The third case shows that "--" is not accepted as a value. In the last two, 0 lies below the
    // range and 3x has a letter after its digits, and both get the same message.
    const Case cases[] = {
        {{"a", "--bogus"}, "unknown option --bogus"},
        {{"a", "--wav"}, "--wav needs a value"},
        {{"--wav", "--", "x"}, "--wav needs a value"},
        {{"--stats=1"}, "--stats takes no value"},
        {{"--zoom", "0"}, "--zoom '0' is not a number from 1 to 16"},
        {{"--zoom", "3x"}, "--zoom '3x' is not a number from 1 to 16"},
    };
    for (const Case& c : cases) {
        // A new line per case, because the queries below use it up.
        CommandLine line(c.words);
        try {
            line.Flag("--stats");
            line.Value("--wav");
            line.Number("--zoom", 1, 1, 16);
            // A leftover option can be called unknown only here, once the known ones have been
            // taken.
            line.Operands();
            // Reached when nothing threw. Without it a fault that was silently accepted would pass
            // the test.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ToolCommandLine, RunToolAnswersTheExitStatusOfEachFault) {
    const char* usage = "usage: tool\n";
    EXPECT_EQ(kwtools::RunTool("tool", usage, [] { return 0; }), 0);
    EXPECT_EQ(kwtools::RunTool("tool", usage, [] { return 7; }), 7);
    // Capturing starts before the three failing runs, so their messages are compared below as one
    // text, in order.
    testing::internal::CaptureStderr();
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    EXPECT_EQ(kwtools::RunTool("tool", usage, []() -> int { throw UsageError("unknown option -q"); }), 2);
    // A source error already names its place, so it is printed without the tool's name in front,
    // unlike the other two.
    EXPECT_EQ(kwtools::RunTool("tool", usage, []() -> int { throw kwtools::SourceError("a.txt", 3, "bad"); }), 1);
    EXPECT_EQ(kwtools::RunTool("tool", usage, []() -> int { throw std::runtime_error("no memory"); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tool: unknown option -q\nusage: tool\na.txt:3: bad\ntool: no memory\n");
}

TEST(ToolSourceError, NamesFileAndLineWhenKnown) {
    kwtools::SourceError at_line("world1.txt", 12, "unknown tile 'Q'");
    EXPECT_STREQ(at_line.what(), "world1.txt:12: unknown tile 'Q'");
    // The parts stay available separately, without the "world1.txt:12: " that what() puts before
    // the message.
    EXPECT_EQ(at_line.file(), "world1.txt");
    EXPECT_EQ(at_line.line(), 12);
    EXPECT_EQ(at_line.message(), "unknown tile 'Q'");
    EXPECT_STREQ(kwtools::SourceError("song.kwm", 0, "cannot read the score").what(),
                 "song.kwm: cannot read the score");
    EXPECT_STREQ(kwtools::SourceError("", 5, "no file").what(), "no file");
    EXPECT_STREQ(kwtools::SourceError("already placed").what(), "already placed");
    EXPECT_EQ(kwtools::Where("a.spr", 3), "a.spr:3");
    EXPECT_EQ(kwtools::Where("a.spr"), "a.spr");
}

TEST(ToolOutputFile, WritesWholeFilesAndFailsWithTheReason) {
    kwtest::TempDir dir;
    const std::string path = dir.path() + "/deep/er/out.bin";
    std::string error;
    // Neither folder of /deep/er exists yet, so writing has to create them.
    ASSERT_TRUE(kwtools::WriteOutputFile(path, std::string("first"), &error)) << error;
    // The second text is shorter on purpose: a file that was overwritten but not cut would read
    // "2ndst".
    ASSERT_TRUE(kwtools::WriteOutputFile(path, std::vector<unsigned char>{'2', 'n', 'd'}, &error)) << error;
    std::string text;
    ASSERT_TRUE(kwtools::ReadInputFile(path, &text, &error)) << error;
    EXPECT_EQ(text, "2nd");
    // Only the file itself is left in its folder.
    int entries = 0;
    // A temporary file left behind by either write would raise the count above 1.
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/deep/er")) entries += e.exists();
    EXPECT_EQ(entries, 1);

    // out.bin is a plain file, so nothing can be created beneath it.
    EXPECT_FALSE(kwtools::WriteOutputFile(path + "/inside", std::string("x"), &error));
    // rfind from position 0 tests for a prefix. The reason after the colon comes from the system
    // and may differ, so it is not compared.
    EXPECT_EQ(error.rfind("cannot write " + path + "/inside: ", 0), 0u) << error;
    EXPECT_FALSE(kwtools::ReadInputFile(dir.path() + "/none", &text, &error));
    EXPECT_EQ(error.rfind("cannot read " + dir.path() + "/none: ", 0), 0u) << error;
}

// Samples are interleaved, frame by frame, at 44100 Hz. The second channel is half as loud as the
// first, so swapped channels would show up in a comparison.
std::vector<float> Tone(std::size_t frames, int channels, double hz) {
    std::vector<float> s;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(float((c == 0 ? 0.5 : 0.25) * std::sin(2 * kwtools::PI * hz * double(i) / 44100.0)));
    return s;
}

TEST(ToolOgg, EncodesEveryFrameAndDecodesExactlyThoseBack) {
    for (int channels : {1, 2}) {
        // The lengths are a single frame, one either side of 4096, and a longer sound. Vorbis
        // codes in blocks, so a length that does not fill them comes back exact only if the
        // surplus is cut off.
        for (std::size_t frames : {std::size_t(1), std::size_t(4095), std::size_t(4097), std::size_t(30000)}) {
            kwtools::OggFormat format;
            format.channels = channels;
            format.quality = 0.6f;
            // A fixed serial is part of what makes two encodings equal byte for byte.
            format.serial = 99;
            format.encoder = "test";
            const std::vector<float> sound = Tone(frames, channels, 440);
            const std::vector<unsigned char> bytes = kwtools::EncodeOgg(format, sound);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes, kwtools::EncodeOgg(format, sound)) << "the same input makes the same file";
            kwtools::OggAudio heard;
            std::string error;
            ASSERT_TRUE(kwtools::DecodeOgg(bytes, &heard, &error)) << error;
            EXPECT_EQ(heard.channels, channels);
            EXPECT_EQ(heard.rate, 44100);
            // An assertion, because the loop below indexes the decoded samples by the size of the
            // input. Frames are counted, not samples: 30000 stereo frames hold 60000 samples.
            ASSERT_EQ(heard.Frames(), std::int64_t(frames)) << channels << " channels";
            // The guard also protects the loop's bound: with one mono frame, size() - 2000 is
            // unsigned and would wrap to a huge number.
            if (frames >= 4096) {
                double worst = 0;
                // 2000 samples at either end are left out, which is 1000 frames in stereo. With
                // 4097 mono frames, samples 2000 to 2096 are compared.
                for (std::size_t i = 2000; i < sound.size() - 2000; ++i)
                    worst = std::max(worst, std::fabs(double(heard.samples[i]) - double(sound[i])));
                EXPECT_LT(worst, 0.05) << "a clear tone survives the encoder";
            }
        }
    }
}

TEST(ToolOgg, ALoopIsCodedAgainstItsContinuationAndCutAtItsEnd) {
    kwtools::OggFormat format;
    // The channel count keeps its default, which has to match the single channel asked of Tone.
    format.quality = 0.8f;
    // 100 whole periods: the sound runs on into its own start.
    const std::vector<float> loop = Tone(44100 / 4, 1, 400);
    // The last argument is the sound that follows the end, here the loop itself: 11025 frames at
    // 110.25 per period end where a period starts. It shapes the coding of the end but adds no
    // frames.
    const std::vector<unsigned char> bytes = kwtools::EncodeOgg(format, loop, &loop);
    kwtools::OggAudio heard;
    std::string error;
    ASSERT_TRUE(kwtools::DecodeOgg(bytes, &heard, &error)) << error;
    ASSERT_EQ(heard.Frames(), std::int64_t(loop.size()));
    // The last sample is where a sound coded as if silence followed would stray most.
    EXPECT_LT(std::fabs(double(heard.samples.back()) - double(loop.back())), 0.02);
}

TEST(ToolOgg, RefusesBadFormatsAndDamagedStreams) {
    kwtools::OggFormat format;
    format.channels = 3;
    // A refused format gives an empty result, not an exception. The 300 samples make 100 whole
    // frames of three channels, so the length is not at fault.
    EXPECT_TRUE(kwtools::EncodeOgg(format, std::vector<float>(300, 0.0f)).empty());
    format.channels = 1;
    std::vector<unsigned char> bytes = kwtools::EncodeOgg(format, Tone(20000, 1, 300));
    kwtools::OggAudio heard;
    std::string error;
    // These four bytes are the mark that opens an Ogg page, with no page behind it.
    EXPECT_FALSE(kwtools::DecodeOgg(std::vector<unsigned char>{'O', 'g', 'g', 'S'}, &heard, &error));
    EXPECT_FALSE(error.empty());
    // Cut in the middle: an error, or the frames that are there, never the whole length.
    bytes.resize(bytes.size() / 2);
    const bool decoded = kwtools::DecodeOgg(bytes, &heard, &error);
    EXPECT_TRUE(!decoded || heard.Frames() < 20000) << heard.Frames();
}

TEST(ToolOscillators, WavesHaveTheirShapeAndBandLimitedEdges) {
    // Phase is counted in cycles: the triangle starts at its lowest point, crosses zero at a
    // quarter and peaks at a half.
    EXPECT_DOUBLE_EQ(kwtools::TriangleWave(0.0), -1.0);
    EXPECT_DOUBLE_EQ(kwtools::TriangleWave(0.5), 1.0);
    EXPECT_DOUBLE_EQ(kwtools::TriangleWave(0.25), 0.0);
    EXPECT_NEAR(kwtools::SineWave(0.25), 1.0, 1e-12);
    // The phase step per sample, here 100 samples to the cycle. It sets how far around an edge the
    // smoothing reaches.
    const double dt = 0.01;
    // Away from the edges the pulse and saw are the plain shapes.
    EXPECT_DOUBLE_EQ(kwtools::PulseWave(0.2, 0.5, dt), 1.0);
    // With a duty of 0.5 the edges lie at 0 and 0.5, so phase 0.7 is twenty steps away from the
    // nearer one.
    EXPECT_DOUBLE_EQ(kwtools::PulseWave(0.7, 0.5, dt), -1.0);
    EXPECT_DOUBLE_EQ(kwtools::SawWave(0.5, dt), 0.0);
    // At an edge the step is spread over the samples beside it.
    EXPECT_GT(kwtools::PulseWave(0.001, 0.5, dt), -1.0);
    EXPECT_LT(kwtools::PulseWave(0.001, 0.5, dt), 1.0);
    // The falling edge is smoothed on its near side too: 0.499 is a tenth of a step before it.
    EXPECT_LT(kwtools::PulseWave(0.499, 0.5, dt), 1.0);
    // A step of zero leaves no span to smooth, and the result is a plain 0 instead of a division
    // by zero.
    EXPECT_DOUBLE_EQ(kwtools::PolyBlep(0.5, 0.0), 0.0);
    // A cycle of the pulse averages to 2 duty - 1.
    for (double duty : {0.125, 0.25, 0.5}) {
        double phase = 0, sum = 0;
        const double step = 1.0 / 400;
        for (int i = 0; i < 400; ++i) {
            // For duty 0.125 an eighth of the cycle is at 1 and the rest at -1: (1 - 7) / 8 =
            // -0.75, which is 2 * 0.125 - 1.
            sum += kwtools::PulseWave(phase, duty, step);
            kwtools::AdvancePhase(phase, step);
        }
        EXPECT_NEAR(sum / 400, 2 * duty - 1, 0.01) << duty;
    }
    // AdvancePhase changes the phase in place and returns whether it wrapped. 0.95 goes to 0.96,
    // then to 1.06, which becomes 0.06: the remainder is kept, since a reset to 0 would shift the
    // pitch.
    double phase = 0.95;
    EXPECT_FALSE(kwtools::AdvancePhase(phase, 0.01));
    EXPECT_TRUE(kwtools::AdvancePhase(phase, 0.1));
    EXPECT_NEAR(phase, 0.06, 1e-12);
}

}  // namespace
