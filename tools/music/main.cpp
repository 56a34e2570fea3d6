// kipwren-music: renders Kip Wren's music scores to Ogg Vorbis, and measures
// the results.
//
//   kipwren-music SCORE.kwm OUTDIR        render every file the score makes
//   kipwren-music --verbose SCORE OUTDIR  the same, printing gains and limiting
//   kipwren-music --check SCORE.kwm...    parse only
//   kipwren-music --lint SCORE.kwm...     long notes that rub against the chords
//   kipwren-music --analyze FILE.ogg...   length, peak, RMS, loudness; the
//                                         seam of each loop ("...L.ogg")
//   kipwren-music --join INTRO.ogg LOOP.ogg   how an intro meets its loop
//   kipwren-music --table DIR             all of the above for every .ogg in DIR
#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/music/analysis.h"
#include "tools/music/ogg_io.h"
#include "tools/music/render.h"
#include "tools/music/score.h"

namespace music = kwtools::music;

namespace {

constexpr float QUALITY = 0.35f;
constexpr double TRUE_PEAK_CEILING_DB = -1.5;  // no music file peaks above this, between samples included

const char* const USAGE =
    "usage: kipwren-music [--verbose] SCORE.kwm OUTDIR\n"
    "       kipwren-music --check SCORE.kwm...\n"
    "       kipwren-music --lint SCORE.kwm...\n"
    "       kipwren-music --analyze FILE.ogg...\n"
    "       kipwren-music --join INTRO.ogg LOOP.ogg\n"
    "       kipwren-music --table DIR\n";

bool EndsWith(const std::string& s, const std::string& tail) {
    // The length is tested first, since the subtraction would wrap around for a name shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string BaseName(const std::string& p) {
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

int Render(const std::string& score_path, const std::string& outdir, bool verbose) {
    music::Score score = music::ParseScoreFile(score_path);
    std::vector<music::RenderedFile> files = music::RenderScore(score);
    // The encoder can overshoot the limiter's ceiling a little: the files are
    // decoded again and, should one peak above -1.5 dBTP, every file of the
    // score is turned down together (an intro and its loop keep sharing one
    // gain, so they still join) and encoded once more.
    for (int pass = 0; pass < 3; ++pass) {
        double worst = -120.0;
        for (const music::RenderedFile& f : files) {
            std::string error;
            const std::string path = outdir + "/" + f.file;
            if (!music::WriteOgg(path, f.audio, QUALITY, &error)) {
                std::fprintf(stderr, "kipwren-music: %s\n", error.c_str());
                return 1;
            }
            music::Audio back;
            if (!music::ReadOgg(path, &back, &error)) {
                std::fprintf(stderr, "kipwren-music: %s\n", error.c_str());
                return 1;
            }
            const double tp = 20.0 * std::log10(std::max(music::TruePeak(back.samples.data(), back.Frames()), 1e-6));
            worst = std::max(worst, tp);
        }
        if (worst <= TRUE_PEAK_CEILING_DB) break;
        const float g = static_cast<float>(std::pow(10.0, (TRUE_PEAK_CEILING_DB - 0.15 - worst) / 20.0));
        for (music::RenderedFile& f : files) {
            for (float& v : f.audio.samples) v *= g;
            f.gain_db += 20.0 * std::log10(g);
        }
    }
    if (verbose)
        for (const music::RenderedFile& f : files)
            std::printf("%s: gain %+.1f dB, limiter %.1f dB\n", f.file.c_str(), f.gain_db, f.limited_db);
    return 0;
}

bool Load(const std::string& path, music::Audio* a) {
    std::string error;
    if (!music::ReadOgg(path, a, &error)) {
        std::fprintf(stderr, "kipwren-music: %s\n", error.c_str());
        return false;
    }
    return true;
}

// "world1I.ogg" -> "world1L.ogg", "kw ending2 I.ogg" -> "kw ending2 L.ogg"
std::string LoopNameFor(const std::string& intro) {
    // The empty result tells Analyse that the file is no intro.
    if (!EndsWith(intro, "I.ogg")) return "";
    return intro.substr(0, intro.size() - 5) + "L.ogg";
}

struct Row {
    std::string name;
    music::Stats stats;
    bool loop = false;
    music::Join seam;
    bool joined = false;
    music::Join join;
};

bool Analyse(const std::string& path, const std::string& dir, Row* row) {
    music::Audio a;
    if (!Load(path, &a)) return false;
    row->name = BaseName(path);
    row->stats = music::MeasureWithTruePeak(a);
    if (EndsWith(row->name, "L.ogg")) {
        row->loop = true;
        row->seam = music::MeasureJoin(a, a);
    }
    std::string loop_name = LoopNameFor(row->name);
    if (!loop_name.empty()) {
        std::string lp = (dir.empty() ? "" : dir + "/") + loop_name;
        if (std::FILE* f = std::fopen(lp.c_str(), "rb")) {
            std::fclose(f);
            music::Audio l;
            if (!Load(lp, &l)) return false;
            row->joined = true;
            row->join = music::MeasureJoin(a, l);
        }
    }
    return true;
}

void PrintHeader() {
    std::printf("| file | length s | samples | LUFS | peak dBFS | true peak dBTP | RMS dB | step p99 / bend p99 | loop seam jump / bend | intro->loop jump / bend |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
}

void PrintRow(const Row& r) {
    char seam[64] = "", join[64] = "";
    if (r.loop) std::snprintf(seam, sizeof seam, "%.4f / %.4f", r.seam.jump, r.seam.slope);
    if (r.joined) std::snprintf(join, sizeof join, "%.4f / %.4f", r.join.jump, r.join.slope);
    std::printf("| %s | %.2f | %lld | %.1f | %.2f | %.2f | %.1f | %.4f / %.4f | %s | %s |\n", r.name.c_str(), r.stats.seconds,
                static_cast<long long>(r.stats.frames), r.stats.lufs, r.stats.peak_db, r.stats.true_peak_db, r.stats.rms_db, r.stats.step_p99,
                r.stats.bend_p99, seam, join);
}

std::string DirOf(const std::string& p) {
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "" : p.substr(0, slash);
}

// Parses every score, reporting each bad one; with `lint`, prints what
// rubs against the chords.
int CheckScores(const std::vector<std::string>& paths, bool lint) {
    int bad = 0;
    for (const std::string& path : paths) {
        try {
            music::Score score = music::ParseScoreFile(path);
            if (lint)
                for (const std::string& w : music::LintHarmony(score)) std::printf("%s\n", w.c_str());
        } catch (const kwtools::SourceError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            bad = 1;
        }
    }
    return bad;
}

int Table(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (EndsWith(n, ".ogg")) names.push_back(n);
        }
        closedir(d);
    } else {
        std::fprintf(stderr, "kipwren-music: cannot read %s\n", dir.c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());
    PrintHeader();
    for (const std::string& n : names) {
        Row r;
        if (!Analyse(dir + "/" + n, dir, &r)) return 1;
        PrintRow(r);
    }
    return 0;
}

int Main(int argc, char** argv) {
    kwtools::CommandLine line(argc, argv);
    const bool check = line.Flag("--check"), lint = line.Flag("--lint"), analyze = line.Flag("--analyze"),
               join = line.Flag("--join"), table = line.Flag("--table"), verbose = line.Flag("--verbose");
    const std::vector<std::string> args = line.Operands();
    if (check + lint + analyze + join + table + verbose > 1) throw kwtools::UsageError("one command at a time");
    if (check || lint) return CheckScores(args, lint);
    if (analyze) {
        PrintHeader();
        for (const std::string& path : args) {
            Row r;
            if (!Analyse(path, DirOf(path), &r)) return 1;
            PrintRow(r);
        }
        return 0;
    }
    if (join) {
        if (args.size() != 2) throw kwtools::UsageError("");
        music::Audio a, b;
        if (!Load(args[0], &a) || !Load(args[1], &b)) return 1;
        music::Join j = music::MeasureJoin(a, b);
        music::Stats s = music::Measure(b);
        std::printf("join jump %.5f bend %.5f (loop step p99 %.5f, bend p99 %.5f)\n", j.jump, j.slope, s.step_p99,
                    s.bend_p99);
        return 0;
    }
    if (table) {
        if (args.size() != 1) throw kwtools::UsageError("");
        return Table(args[0]);
    }
    if (args.size() != 2) throw kwtools::UsageError("");
    return Render(args[0], args[1], verbose);
}

}  // namespace

int main(int argc, char** argv) {
    return kwtools::RunTool("kipwren-music", USAGE, [&] { return Main(argc, argv); });
}
