// kipwren-levelcheck: proves with the game's own hero code that every level
// can be finished, that its secret portal and message blocks can be reached,
// and that a good run can beat each world's default records. Prints a way
// through a level as an input script for kipwren-run.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/core_state.h"
#include "core/progress.h"
#include "core/sound.h"
#include "platform/assets.h"
#include "platform/stream.h"
#include "core/effects.h"
#include "tools/levelcheck/report.h"

namespace {

using namespace kwtools::levelcheck;

constexpr int USAGE_STATUS = 2;
// The exit status that Automake's test harness, among others, counts as a skipped test and not as
// a failure.
constexpr int SKIP_STATUS = 77;

const char* const kUsage =
    "usage: kipwren-levelcheck [options]\n"
    "  --world W            check world W only (1-15), or a list of worlds: 1,4,7\n"
    "  --level L            check level L only (1-10, 11 the secret room); needs --world\n"
    "  --level-file FILE    read the levels from FILE instead of the built-in level files\n"
    "                       (one file for the world checked; needs --world)\n"
    "  --solution W L       print an input script that clears level L of world W when replayed with\n"
    "                       kipwren-run --null --world W --level L --input FILE\n"
    "  --fastest            with --solution: the quickest way instead of the one with the most points\n"
    "  --cheapest           with --solution: the way that loses least to hazards\n"
    "  --secret             with --solution: the way into the level's secret portal (the teleport then\n"
    "                       takes the hero into the secret room)\n"
    "  --trap               with --solution: the way into the first trap the check finds (a place the hero\n"
    "                       can reach but neither leave towards the goal nor die in)\n"
    "  --report             print a table per world: times, scores, estimates, default records\n"
    "  --replay RUNNER      play every way through in the real game with RUNNER (kipwren-run), and\n"
    "                       every way into a secret portal on into the secret room\n"
    "  --save-solutions DIR write the way through every level checked into DIR (world<W>-level<L>.txt;\n"
    "                       world<W>-level<L>-secret.txt the way into its secret portal)\n"
    "  --saved-solutions DIR  with --replay: play the ways saved in DIR instead of searching again\n"
    "  --jobs N             levels checked at once (default: every core)\n"
    "  --max-places N       memory bound of one level's search (default 2000000)\n"
    "  --map                draw each level with the cells the hero reaches: + reached, . never,\n"
    "                       * a tile reached (collected, burnt or passed)\n"
    "  --positions          with --solution: the hero's place and score after every frame, as comments\n"
    "  --thorough           jumps from every place and two turns in the air from the start (slow; a\n"
    "                       level that fails is looked at this way by itself)\n"
    "  --paranoid           compare the whole grid after every frame (slow; finds checker faults)\n"
    "  --quiet              print only failures and the summary\n"
    "Exit status: 0 every check passed, 1 a check failed, 2 bad options,\n"
    "77 with --replay when level play cannot be replayed yet.\n";

// Returns the exit status, so main can leave with `return Usage(...)`. The text goes to stderr
// here, whereas --help prints the same text to stdout and exits with 0.
int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "kipwren-levelcheck: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return USAGE_STATUS;
}

// Accepts a whole decimal number within lo..hi and leaves `out` alone otherwise. A null text is
// refused too, which is how a missing option value is caught.
bool ParseInt(const char* text, int lo, int hi, int& out) {
    if (!text || !*text) return false;
    // strtol sets errno on overflow but never clears it, so an old error would make a good number
    // fail.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // `*end` refuses trailing text such as "7x". The range is tested on the long, before the value
    // is narrowed to int.
    if (errno || *end || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

struct Job {
    int world, level;
};

// Runs every job in a child process of its own, `jobs` at a time, and
// collects the results in job order.
std::vector<LevelResult> RunJobs(const std::vector<Job>& todo, const CheckOptions& opt, int jobs) {
    // Sized in advance so that a result can go to its job's place whatever order the children
    // finish in.
    std::vector<LevelResult> results(todo.size());
    struct Running {
        pid_t pid;
        int fd;
        std::size_t index;
        std::string text;
    };
    std::vector<Running> running;
    std::size_t next = 0;
    // fork copies unwritten stdio buffers into the child, where a later flush would print the same
    // text a second time.
    std::fflush(stdout);
    std::fflush(stderr);
    while (next < todo.size() || !running.empty()) {
        while (next < todo.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("kipwren-levelcheck: pipe");
                std::exit(1);
            }
            const pid_t pid = fork();
            if (pid < 0) {
                std::perror("kipwren-levelcheck: fork");
                std::exit(1);
            }
            if (pid == 0) {
                // The child only writes. Its copy of the reading end is of no use to it.
                close(fds[0]);
                const auto t0 = std::chrono::steady_clock::now();
                LevelResult r = opt.saved_solutions.empty() ? CheckLevel(todo[next].world, todo[next].level, opt)
                                                            : ReplaySaved(todo[next].world, todo[next].level, opt);
                r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                const std::string text = r.Serialize();
                std::size_t done = 0;
                // A pipe takes a limited amount at a time, so one write may accept only part of
                // the text; `done` marks where the next one goes on.
                while (done < text.size()) {
                    const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
                    if (n <= 0) break;
                    done += std::size_t(n);
                }
                close(fds[1]);
                // _exit leaves without running the exit handlers or flushing the stdio buffers
                // that were copied from the parent.
                _exit(0);
            }
            // The parent must drop its writing end at once. As long as any copy is open, reading
            // never reports the end of the text, and children forked later would inherit this one.
            close(fds[1]);
            running.push_back({pid, fds[0], next, {}});
            ++next;
        }
        // Built afresh in each round in the order of `running`, so polls[i] always belongs to
        // running[i].
        std::vector<pollfd> polls;
        for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
        // Waits without a time limit. After an interrupting signal the revents are still 0, so the
        // loop below passes over everything and the wait starts again.
        if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) {
            std::perror("kipwren-levelcheck: poll");
            std::exit(1);
        }
        // Runs backwards because a finished child is erased from `running`: that moves only the
        // entries behind it, which have already been handled.
        for (std::size_t i = polls.size(); i-- > 0;) {
            // POLLHUP has to count as well, since a child that has closed its pipe with nothing
            // left to read may report only that.
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running[i];
            char buf[65536];
            // One read per child and round. A result longer than the buffer is put together over
            // several rounds, and a read that brings nothing marks the end.
            const ssize_t n = read(r.fd, buf, sizeof buf);
            if (n > 0) {
                r.text.append(buf, std::size_t(n));
                continue;
            }
            close(r.fd);
            int status = 0;
            // Collects the exit status and clears away the ended process. Coming after the end of
            // the pipe, it does not have to wait for a whole check.
            waitpid(r.pid, &status, 0);
            const Job& job = todo[r.index];
            // An exit status of 0 is not enough: a child that sent no text has no result and is
            // reported as ended abnormally.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !r.text.empty()) {
                results[r.index] = LevelResult::Deserialize(r.text);
            } else {
                // The entry is still blank, as nothing came from the child. World and level must
                // be filled in here because main groups and prints the results by them.
                LevelResult& lr = results[r.index];
                lr.world = job.world;
                lr.level = job.level;
                lr.failures.push_back("world " + std::to_string(job.world) + " level " + std::to_string(job.level) +
                                      ": the check ended abnormally (" +
                                      (WIFSIGNALED(status) ? std::string("signal ") + strsignal(WTERMSIG(status))
                                                           : "status " + std::to_string(WEXITSTATUS(status))) +
                                      ")");
            }
            running.erase(running.begin() + long(i));
        }
    }
    return results;
}

}  // namespace

// Reads the options, tests how they combine, prepares the shared game state, and then either
// prints one way through or checks a list of levels. In the second case the failures of levels,
// files and worlds gather in one list that is printed at the end and decides the exit status.
int main(int argc, char** argv) {
    CheckOptions opt;
    int world = 0, level = 0, jobs = 0, max_places = 0;
    std::vector<int> worlds;
    int solution_world = 0, solution_level = 0;
    bool report = false, quiet = false;
    std::string save_solutions;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` on, so the main loop does not take the value for an option. Whatever follows
        // is taken as the value, even if it starts with "--"; at the end of the line it is null.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--world") {
            // One world, or several as a list: 1,4,7.
            const char* list = next();
            std::string item;
            bool good = list && *list;
            // The closing null is handled like a comma, so the last item is parsed the same way as
            // the others. An empty item, as in "1,,4", is refused.
            for (const char* p = list ? list : ""; good; ++p) {
                if (*p == ',' || *p == 0) {
                    int w = 0;
                    good = ParseInt(item.c_str(), 1, WORLDS, w);
                    // A world named twice is kept once; otherwise its levels would be run and its
                    // records judged twice. Repeated --world options add to the same list.
                    if (good && std::find(worlds.begin(), worlds.end(), w) == worlds.end()) worlds.push_back(w);
                    item.clear();
                    if (*p == 0) break;
                } else {
                    item += *p;
                }
            }
            if (!good) return Usage("--world needs a world from 1 to 15, or a list of them (1,4,7)");
            // From here on `world` mainly shows that the option was given. The worlds to check
            // come from the list.
            world = worlds.front();
        } else if (a == "--level") {
            if (!ParseInt(next(), 1, SECRET_ROOM, level)) return Usage("--level needs a level from 1 to 11");
        } else if (a == "--level-file") {
            const char* f = next();
            if (!f || !*f) return Usage("--level-file needs a file");
            opt.source.level_file = f;
        } else if (a == "--solution") {
            // Takes two arguments, the world and then the level. The upper limit is LEVELS, so no
            // way through a secret room can be asked for.
            if (!ParseInt(next(), 1, WORLDS, solution_world) || !ParseInt(next(), 1, LEVELS, solution_level))
                return Usage("--solution needs a world (1-15) and a level (1-10)");
        } else if (a == "--fastest") {
            opt.fastest = true;
        } else if (a == "--cheapest") {
            opt.cheapest = true;
        } else if (a == "--secret") {
            opt.secret_way = true;
        } else if (a == "--trap") {
            opt.trap_way = true;
        } else if (a == "--report") {
            report = true;
        } else if (a == "--replay") {
            const char* f = next();
            if (!f || !*f) return Usage("--replay needs the runner (kipwren-run)");
            opt.runner = f;
        } else if (a == "--save-solutions") {
            const char* d = next();
            if (!d || !*d) return Usage("--save-solutions needs a folder");
            save_solutions = d;
        } else if (a == "--saved-solutions") {
            const char* d = next();
            if (!d || !*d) return Usage("--saved-solutions needs a folder");
            opt.saved_solutions = d;
        } else if (a == "--jobs") {
            if (!ParseInt(next(), 1, 1024, jobs)) return Usage("--jobs needs a count from 1 to 1024");
        } else if (a == "--max-places") {
            if (!ParseInt(next(), 1000, INT_MAX, max_places)) return Usage("--max-places needs a count of 1000 or more");
            opt.max_nodes = std::size_t(max_places);
        } else if (a == "--thorough") {
            opt.thorough = 2;
        } else if (a == "--map") {
            opt.map = true;
        } else if (a == "--positions") {
            opt.positions = true;
        } else if (a == "--paranoid") {
            opt.paranoid = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            return Usage("unknown option " + a);
        }
    }
    // Combinations are tested only after all options are read, so their order on the command line
    // does not matter.
    if (level && !world) return Usage("--level needs --world");
    if (level && worlds.size() > 1) return Usage("--level needs a single --world");
    if (!opt.source.level_file.empty() && !world && !solution_world) return Usage("--level-file needs --world");
    // Tested once here, so a wrong path gives one message instead of a failure from every level.
    if (!opt.source.level_file.empty() && !plat::FileExists(opt.source.level_file))
        return Usage("cannot read the level file " + opt.source.level_file);
    if (solution_world && world && world != solution_world) return Usage("--solution and --world name different worlds");
    if (opt.secret_way && !solution_world) return Usage("--secret needs --solution");
    if (opt.trap_way && !solution_world) return Usage("--trap needs --solution");
    if (opt.trap_way && opt.secret_way) return Usage("--trap and --secret ask for different ways");
    // hardware_concurrency may answer 0 when the number is unknown. With 0 jobs RunJobs would
    // start no child and wait for ever.
    if (jobs <= 0) jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    if (!opt.saved_solutions.empty() && opt.runner.empty()) return Usage("--saved-solutions needs --replay");
    if (!save_solutions.empty()) {
        // The error_code form reports trouble without throwing, and a folder that already exists
        // is no error.
        std::error_code ec;
        std::filesystem::create_directories(save_solutions, ec);
        if (ec) return Usage("cannot make the folder " + save_solutions);
        opt.want_solution = true;
    }

    // What every check needs, made once before the work is shared out.
    plat::RegisterBuiltInAssets();
    kw::ResetCoreState();
    kw::PreloadEffectImages();

    // Runs in this process, without a child. Only the script goes to stdout and the failures go to
    // stderr, so the output can be sent straight into a file for the runner.
    if (solution_world) {
        opt.want_solution = true;
        const LevelResult r = CheckLevel(solution_world, solution_level, opt);
        for (const std::string& f : r.failures) std::fprintf(stderr, "kipwren-levelcheck: %s\n", f.c_str());
        if (opt.secret_way) {
            if (r.secret_solution.empty()) {
                std::fprintf(stderr, "kipwren-levelcheck: world %d level %d: no way into a secret portal found\n",
                             solution_world, solution_level);
                return 1;
            }
            // The script is printed even when the level has failures; these show only in the exit
            // status and on stderr.
            std::fputs(r.secret_solution.c_str(), stdout);
            return r.failures.empty() ? 0 : 1;
        }
        if (opt.trap_way) {
            if (r.trap_solution.empty()) {
                std::fprintf(stderr, "kipwren-levelcheck: world %d level %d: no trap found\n", solution_world,
                             solution_level);
                return 1;
            }
            std::fputs(r.trap_solution.c_str(), stdout);
            // Unlike the other two ways, a printed trap ends with 0 whatever failures the level
            // has.
            return 0;
        }
        if (!r.goal_found) return 1;
        std::fputs(r.solution.c_str(), stdout);
        return r.failures.empty() ? 0 : 1;
    }

    if (worlds.empty())
        for (int w = 1; w <= WORLDS; ++w) worlds.push_back(w);
    // Puts the tables in numerical order: --world 4,1 is checked and reported as 1, 4.
    std::sort(worlds.begin(), worlds.end());
    std::vector<Job> todo;
    // With --level there is one job, otherwise levels 1 to 11 of each world. Saved ways leave out
    // the secret rooms and the boss arena, so all worlds give 165 jobs when searched and 149 when
    // replayed from a folder.
    for (int w : worlds)
        for (int l = level ? level : 1; l <= (level ? level : SECRET_ROOM); ++l)
            if (opt.saved_solutions.empty() || (l <= LEVELS && !(w == 15 && l == 10))) todo.push_back({w, l});
    const std::vector<LevelResult> results = RunJobs(todo, opt, jobs);

    std::vector<std::string> failures;
    int skipped = 0, replayed = 0;
    if (!save_solutions.empty()) {
        for (const LevelResult& r : results) {
            const std::string path = save_solutions + "/" + SolutionFileName(r.world, r.level);
            const std::string secret_path = save_solutions + "/" + SecretSolutionFileName(r.world, r.level);
            std::error_code ec;
            // Both files go before it is known whether a new way exists, so a level that no longer
            // has one ends up without a file. Errors are ignored here, as the files are often not
            // there at all.
            std::filesystem::remove(path, ec);  // never leave an old way behind
            std::filesystem::remove(secret_path, ec);
            if (r.solution.empty() || r.level == SECRET_ROOM) continue;
            std::ofstream f(path, std::ios::binary);
            f << r.solution;
            // A file that could not be opened fails the same test as a failed write, so one
            // message covers both.
            if (!f) failures.push_back("cannot write " + path);
            // The secret way is written only for a level that also has a way to its goal.
            if (r.secret_solution.empty()) continue;
            std::ofstream fs(secret_path, std::ios::binary);
            fs << r.secret_solution;
            if (!fs) failures.push_back("cannot write " + secret_path);
        }
    }
    for (const LevelResult& r : results) {
        if (!quiet) std::printf("%s\n", LevelLine(r).c_str());
        for (const std::string& n : r.notes)
            if (!quiet) std::printf("    note: %s\n", n.c_str());
        // Printed even with --quiet, which holds back only the level lines and the notes.
        if (!r.map.empty()) std::printf("%s", r.map.c_str());
        failures.insert(failures.end(), r.failures.begin(), r.failures.end());
        skipped += r.replay_skipped ? 1 : 0;
        replayed += r.replayed ? 1 : 0;
    }

    // Per world: the rules across its levels and its records.
    for (int w : worlds) {
        // Points into `results`, which is const and outlives the loop, so the pointers stay valid.
        std::vector<const LevelResult*> mine;
        for (const LevelResult& r : results)
            if (r.world == w) mine.push_back(&r);
        if (level || !opt.saved_solutions.empty()) continue;  // one level, or replays only: no world figures
        for (const std::string& f : CheckWorld(w, opt)) failures.push_back(f);
        const WorldSummary s = SummarizeWorld(w, mine);
        if (report) std::printf("\n%s", WorldTable(s, mine).c_str());
        if (!s.complete) continue;  // the missing way is reported already
        const std::string where = "world " + std::to_string(w);
        // The estimate has to be higher: with a default record of 5000, an estimate of 5000 fails
        // and 5001 passes.
        if (s.estimate_best <= s.default_best)
            failures.push_back(where + ": a good run reaches a best score of about " + std::to_string(s.estimate_best) +
                               ", not above the default record " + std::to_string(s.default_best));
        if (s.estimate_total <= s.default_total)
            failures.push_back(where + ": a good run reaches a best total of about " + std::to_string(s.estimate_total) +
                               ", not above the default record " + std::to_string(s.default_total));
    }

    // One failure from any source is enough for status 1, and it outranks the skip status below.
    if (!failures.empty()) {
        std::printf("\n%zu failure%s:\n", failures.size(), failures.size() == 1 ? "" : "s");
        for (const std::string& f : failures) std::printf("  %s\n", f.c_str());
        std::fflush(stdout);
        return 1;
    }
    std::printf("\n%zu level%s checked, all passed%s\n", results.size(), results.size() == 1 ? "" : "s",
                opt.runner.empty() ? "" : (", " + std::to_string(replayed) + " replayed in the game").c_str());
    // Skipping counts only if no replay worked at all: three skipped and one replayed still end
    // with 0.
    if (!opt.runner.empty() && skipped && !replayed) {
        std::printf("level play cannot be replayed yet (the game left level play by itself): replay skipped\n");
        return SKIP_STATUS;
    }
    return 0;
}
