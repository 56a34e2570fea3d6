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
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/music/analysis.h"
#include "tools/music/ogg_io.h"
#include "tools/music/render.h"
#include "tools/music/score.h"

namespace {

constexpr float QUALITY = 0.35f;

int Usage() {
    std::fprintf(stderr,
                 "usage: kipwren-music [--verbose] SCORE.kwm OUTDIR\n"
                 "       kipwren-music --check SCORE.kwm...\n"
                 "       kipwren-music --lint SCORE.kwm...\n"
                 "       kipwren-music --analyze FILE.ogg...\n"
                 "       kipwren-music --join INTRO.ogg LOOP.ogg\n"
                 "       kipwren-music --table DIR\n");
    return 2;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string BaseName(const std::string& p) {
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

int Render(const std::string& score_path, const std::string& outdir, bool verbose) {
    try {
        kwm::Score score = kwm::ParseScoreFile(score_path);
        std::vector<kwm::RenderedFile> files = kwm::RenderScore(score);
        for (const kwm::RenderedFile& f : files) {
            if (verbose)
                std::printf("%s: gain %+.1f dB, limiter %.1f dB\n", f.file.c_str(), f.gain_db, f.limited_db);
            std::string error;
            if (!kwm::WriteOgg(outdir + "/" + f.file, f.audio, QUALITY, &error)) {
                std::fprintf(stderr, "kipwren-music: %s\n", error.c_str());
                return 1;
            }
        }
    } catch (const kwm::ScoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

bool Load(const std::string& path, kwm::Audio* a) {
    std::string error;
    if (!kwm::ReadOgg(path, a, &error)) {
        std::fprintf(stderr, "kipwren-music: %s\n", error.c_str());
        return false;
    }
    return true;
}

// "world1I.ogg" -> "world1L.ogg", "kw ending2 I.ogg" -> "kw ending2 L.ogg"
std::string LoopNameFor(const std::string& intro) {
    if (!EndsWith(intro, "I.ogg")) return "";
    return intro.substr(0, intro.size() - 5) + "L.ogg";
}

struct Row {
    std::string name;
    kwm::Stats stats;
    bool loop = false;
    kwm::Join seam;
    bool joined = false;
    kwm::Join join;
};

bool Analyse(const std::string& path, const std::string& dir, Row* row) {
    kwm::Audio a;
    if (!Load(path, &a)) return false;
    row->name = BaseName(path);
    row->stats = kwm::Measure(a);
    if (EndsWith(row->name, "L.ogg")) {
        row->loop = true;
        row->seam = kwm::MeasureJoin(a, a);
    }
    std::string loop_name = LoopNameFor(row->name);
    if (!loop_name.empty()) {
        std::string lp = (dir.empty() ? "" : dir + "/") + loop_name;
        if (std::FILE* f = std::fopen(lp.c_str(), "rb")) {
            std::fclose(f);
            kwm::Audio l;
            if (!Load(lp, &l)) return false;
            row->joined = true;
            row->join = kwm::MeasureJoin(a, l);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    if (cmd == "--check") {
        int bad = 0;
        for (int i = 2; i < argc; ++i) {
            try {
                kwm::ParseScoreFile(argv[i]);
            } catch (const kwm::ScoreError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                bad = 1;
            }
        }
        return bad;
    }
    if (cmd == "--lint") {
        int bad = 0;
        for (int i = 2; i < argc; ++i) {
            try {
                for (const std::string& w : kwm::LintHarmony(kwm::ParseScoreFile(argv[i]))) std::printf("%s\n", w.c_str());
            } catch (const kwm::ScoreError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                bad = 1;
            }
        }
        return bad;
    }
    if (cmd == "--analyze") {
        PrintHeader();
        for (int i = 2; i < argc; ++i) {
            Row r;
            if (!Analyse(argv[i], DirOf(argv[i]), &r)) return 1;
            PrintRow(r);
        }
        return 0;
    }
    if (cmd == "--join") {
        if (argc != 4) return Usage();
        kwm::Audio a, b;
        if (!Load(argv[2], &a) || !Load(argv[3], &b)) return 1;
        kwm::Join j = kwm::MeasureJoin(a, b);
        kwm::Stats s = kwm::Measure(b);
        std::printf("join jump %.5f bend %.5f (loop step p99 %.5f, bend p99 %.5f)\n", j.jump, j.slope, s.step_p99, s.bend_p99);
        return 0;
    }
    if (cmd == "--table") {
        if (argc != 3) return Usage();
        std::string dir = argv[2];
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
    if (cmd == "--verbose") {
        if (argc != 4) return Usage();
        return Render(argv[2], argv[3], true);
    }
    if (cmd.rfind("--", 0) == 0 || argc != 3) return Usage();
    return Render(argv[1], argv[2], false);
}
