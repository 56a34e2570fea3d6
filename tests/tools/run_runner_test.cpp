// The real runner, started as a program: options, exit status, pictures and
// the state line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/raster.h"
#include "support/temp_dir.h"

namespace {

// The status stays -1 unless the program exits by itself, a value that no exit status can have.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a test that needs the file to exist
// has to check that separately.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Wraps a string in single quotes for the shell. Nothing can be escaped inside single quotes, so a
// quote in the text closes the string, adds an escaped quote and opens it again: a'b becomes
// 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The test framework builds a new fixture for each test, so every test starts with its own empty
// folder, while several runs within one test share it and see each other's files.
class Runner : public ::testing::Test {
protected:
    // Runs kipwren-run --null with the arguments; data files in the test's
    // folder unless `data_dir` is false.
    RunResult Run(const std::string& args, bool data_dir = true) {
        // Both files are overwritten by the next run, which is why their contents are copied into
        // the result before returning.
        const std::string out = dir_.path() + "/out.txt", err = dir_.path() + "/err.txt";
        // The assignment in front of the command holds for that one command. The other branch
        // removes the variable even when the surrounding shell has set it, so the runner really
        // has to choose a folder itself.
        std::string cmd = data_dir ? "KW_DATA_DIR=" + Quote(dir_.path()) + " " : "env -u KW_DATA_DIR ";
        // The arguments go in unquoted so that the shell splits them, which means a path among
        // them has to pass through Quote first. Input comes from /dev/null so that a run can never
        // wait on a terminal.
        cmd += Quote(KW_RUN_EXE) + " --null " + args + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
        const int raw = std::system(cmd.c_str());
        RunResult r;
        // The exit code may only be taken from the raw value when the program exited normally.
        // Otherwise -1 is given, which matches no status the tests expect.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    // The value of a numeric field of the last line of the output.
    static long Field(const std::string& out, const std::string& name) {
        // The name is searched for with its opening quote, so "score" does not match inside
        // "peak_score". The value starts after two quotes and a colon, hence size + 3: for score
        // that skips 8 characters. Only numbers can be read this way, as std::stol throws on a
        // list or a string. A missing field gives -999999.
        const std::string line = LastLine(out);
        const auto at = line.find("\"" + name + "\":");
        if (at == std::string::npos) return -999999;
        return std::stol(line.substr(at + name.size() + 3));
    }
    static std::string LastLine(const std::string& out) {
        // Output ends in a newline. Without trimming, the text after the last newline would be an
        // empty line.
        std::string s = out;
        while (!s.empty() && s.back() == '\n') s.pop_back();
        const auto nl = s.rfind('\n');
        return nl == std::string::npos ? s : s.substr(nl + 1);
    }
    static std::vector<std::string> Lines(const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
    kwtest::TempDir dir_;
};

TEST_F(Runner, ListsTheEmbeddedAssetsAndRunsNothing) {
    const RunResult r = Run("--list-assets");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> listed = Lines(r.out);
    // A check on one known name, because the order comparison below would also pass for an empty
    // list.
    EXPECT_NE(std::find(listed.begin(), listed.end(), "world1.kwl"), listed.end());
    // The built-in assets in their order (this test program may have
    // registered a few of its own among them).
    plat::RegisterBuiltInAssets();
    const std::vector<std::string> here = plat::RegisteredAssetNames();
    // Walks the registry once and moves on in the listing only at a match, so the count reaches
    // the listing's size only if every listed name occurs in the same order. With a, b listed and
    // a, x, b registered it ends at 2 and passes; with b, a listed it stops at 1.
    std::size_t at = 0;
    for (const std::string& name : here)
        if (at < listed.size() && listed[at] == name) ++at;
    EXPECT_EQ(at, listed.size()) << "listed names are not the registry's, in order";
    // Listing must leave no trace, whereas an ordinary first run writes this file.
    EXPECT_FALSE(std::filesystem::exists(Path("options.xml")));
}

TEST_F(Runner, AFirstRunStartsOnTheControlsPageAndWritesTheOptions) {
    RunResult r = Run("--frames 3 --state");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "first_frame"), 15);
    EXPECT_EQ(Field(r.out, "first_run"), 1);
    ASSERT_TRUE(std::filesystem::exists(Path("options.xml")));
    EXPECT_NE(ReadFile(Path("options.xml")).find("<up>38</up>"), std::string::npos);

    // The same folder again: the options file left by the first run is what makes this one start
    // at frame 3 instead of 15, so the two runs cannot be swapped or separated.
    r = Run("--frames 3 --state");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "first_frame"), 3);
    EXPECT_EQ(Field(r.out, "first_run"), 0);
}

TEST_F(Runner, TheStateLineCarriesTheGameState) {
    const RunResult r = Run("--frames 2 --state --world 3 --level 4 --mode 1 --score 500");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string line = LastLine(r.out);
    ASSERT_EQ(line.front(), '{');
    ASSERT_EQ(line.back(), '}');
    // These are only checked for being there, since some hold lists or nested values that Field
    // cannot read.
    for (const char* field : {"frame_number", "current_world", "current_level", "play_mode", "score", "peak_score",
                              "retries", "worlds_cleared", "hero", "levels_cleared", "best_scores", "level_scores"})
        EXPECT_NE(line.find(std::string("\"") + field + "\":"), std::string::npos) << field;
    EXPECT_EQ(Field(r.out, "first_frame"), 1);
    EXPECT_EQ(Field(r.out, "current_world"), 3);
    EXPECT_EQ(Field(r.out, "current_level"), 4);
    EXPECT_EQ(Field(r.out, "play_mode"), 1);
    EXPECT_EQ(Field(r.out, "retries"), 3);
    // The opening bracket belongs to the comparison: it pins the first three entries to the start
    // of the list, and the comma shows that more follow.
    EXPECT_NE(line.find("\"best_scores\":[80000,90000,110000,"), std::string::npos) << line;
    EXPECT_EQ(Field(r.out, "exit_status"), 0);
}

TEST_F(Runner, ShotsAreSavedAt640By480) {
    // The quoted path directly follows the frame number and colon, and the shell joins the two
    // into one argument. The second shot falls on the last frame of the run, which must still be
    // saved.
    const RunResult r = Run("--frames 4 --shot 2:" + Quote(Path("two.png")) + " --shot 4:" + Quote(Path("four.png")));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"two.png", "four.png"}) {
        plat::Pixmap pic;
        std::string error;
        ASSERT_TRUE(plat::LoadPngFile(Path(name), pic, nullptr, &error)) << name << ": " << error;
        EXPECT_EQ(pic.width, 640);
        EXPECT_EQ(pic.height, 480);
    }
}

TEST_F(Runner, TraceAndBenchPrintOneLineEach) {
    const RunResult r = Run("--frames 5 --trace --bench");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Five trace lines, one for each frame counted from 1, and then the bench line, which has to
    // come last.
    ASSERT_EQ(lines.size(), 6u) << r.out;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[i].rfind("{\"frame\":" + std::to_string(i + 1) + ",\"hero\":", 0), 0u) << lines[i];
    // The closing quote in the searched text keeps "frames" of the summary apart from "frame" of a
    // trace line.
    EXPECT_EQ(lines[5].rfind("{\"frames\":", 0), 0u) << lines[5];
    for (const char* field : {"median_us", "p99_us", "max_us", "fps"})
        EXPECT_NE(lines[5].find(field), std::string::npos) << field;
}

TEST_F(Runner, BenchLogHoldsEveryFrameCost) {
    const RunResult r = Run("--frames 7 --bench --bench-log " + Quote(Path("costs.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    // Frames 2 to 7: each is timed from the end of the one before.
    EXPECT_EQ(Field(r.out, "frames"), 6);
    const std::vector<std::string> lines = Lines(ReadFile(Path("costs.txt")));
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        unsigned long frame = 0;
        double cost = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lu %lf", &frame, &cost), 2) << lines[i];
        // The first frame has none before it to be timed from, so the log opens with frame 2:
        // index 0 holds frame 2 and index 5 holds frame 7.
        EXPECT_EQ(frame, i + 2);
        EXPECT_GE(cost, 0.0) << lines[i];
    }
    // A log that cannot be written is an error after the run, which still
    // prints its line.
    const RunResult bad = Run("--frames 2 --bench --bench-log " + Quote(Path("no/such/folder/costs.txt")));
    // The bad path is a runtime failure with status 255, not a usage error with status 2, because
    // it only shows when the log is written.
    EXPECT_EQ(bad.status, 255);
    EXPECT_NE(bad.err.find("cannot write"), std::string::npos) << bad.err;
    // Two frames give one timed interval.
    EXPECT_EQ(Field(bad.out, "frames"), 1);
}

TEST_F(Runner, AnUnknownFrameEndsWithTheRuntimeErrorAndStillPrintsTheState) {
    const RunResult r = Run("--frame 16 --state");
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Frame Number 16 does not exist."), std::string::npos) << r.err;
    // The state line keeps the number that failed and repeats the process's own exit status, so a
    // reader of the output alone can see what went wrong.
    EXPECT_EQ(Field(r.out, "frame_number"), 16);
    EXPECT_EQ(Field(r.out, "exit_status"), 255);
}

TEST_F(Runner, TheSceneBeforeTheFinalWorldLeadsIntoWorldFifteen) {
    // Skipped at once: the scene fades out and the final world's first level
    // starts, with its music (no "world0" level and no silent song).
    std::ofstream(Path("skip.txt")) << "60 -\n1 J\n400 -\n";
    // The script lasts 60 + 1 + 400 = 461 frames, one more than the run, so the input never runs
    // out before the run ends.
    const RunResult r = Run("--frame 11 --input " + Quote(Path("skip.txt")) + " --frames 460 --state");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "first_frame"), 11);
    EXPECT_EQ(Field(r.out, "frame_number"), 1);
    EXPECT_EQ(Field(r.out, "current_world"), 15);
    EXPECT_EQ(Field(r.out, "current_level"), 1);
    EXPECT_EQ(Field(r.out, "play_mode"), 0);
    // An asset that could not be found would show up here even though the run itself succeeds.
    EXPECT_EQ(r.err.find("missing"), std::string::npos) << r.err;
}

TEST_F(Runner, BadOptionsGiveTheUsageAndStatusTwo) {
    // This file exists but names a button that is not known, so it fails on its content, while
    // missing.txt below fails on opening.
    std::ofstream(Path("bad.txt")) << "5 Q\n";
    // Beside malformed values the list holds options that need a partner: a world needs a level
    // and the reverse, a mode needs both, and a bench log needs --bench even if its path is good.
    // Frame numbers start at 1, so a shot at 0 is refused.
    const std::string cases[] = {"--bogus",
                                 "--frames",
                                 "--frames x",
                                 "--frames 0",
                                 "--frames 5x",
                                 "--seed -1",
                                 "--world 1",
                                 "--level 3",
                                 "--world 16 --level 1",
                                 "--world 1 --level 11",
                                 "--mode 1",
                                 "--world 1 --level 1 --mode 3",
                                 "--world 1 --level 1 --score -5",
                                 "--world 1 --level 1 --frame 0",
                                 "--shot 5",
                                 "--shot x:a.png",
                                 "--shot 0:a.png",
                                 "--frame",
                                 "--bench-log",
                                 "--bench-log " + Quote(Path("costs.txt")),
                                 "--level-file " + Quote(Path("missing.kwl")),
                                 "--input " + Quote(Path("missing.txt")),
                                 "--input " + Quote(Path("bad.txt"))};
    for (const std::string& args : cases) {
        const RunResult r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: kipwren-run"), std::string::npos) << args;
        // Usage text belongs on the error stream; a program reading the output must not receive it
        // as data.
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

TEST_F(Runner, AScriptRunsAndNullRunsWriteNothingBesideTheExecutable) {
    std::ofstream(Path("script.txt")) << "# hold right, then start\n10 R\n2 -\n3 S\n";
    const auto beside = std::filesystem::path(KW_RUN_EXE).parent_path() / "options.xml";
    // An options file may already lie beside the executable from an ordinary run. The test
    // therefore compares before and after instead of demanding that there is none.
    const bool existed = std::filesystem::exists(beside);
    // With no data folder given, the null run has to find a place of its own, and that must not be
    // the executable's folder.
    const RunResult r = Run("--frames 20 --seed 7 --input " + Quote(Path("script.txt")) + " --state", false);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "first_frame"), 15);  // a fresh temporary folder every time
    EXPECT_EQ(std::filesystem::exists(beside), existed);
}

}  // namespace
