// What the checker finds out about one level, and the tables it prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/level_data.h"

namespace kwtools::levelcheck {

// The script entries before the hero's first move. Level play shows the
// opening star transition for 102 frames, then the entry portal makes the
// hero in its 40th frame, game frame 141 (from 0), which moves him at once.
// What a game frame reads was sampled at the end of the frame before, so
// his first move reads script entry 140.
constexpr int FRAMES_BEFORE_HERO = 140;

// The points of the boss level (world 15 level 10) in a run that clears it:
// the twenty attack items that it takes to beat the Vazeveraz (2000 each),
// then the after-boss rebuild's YOU WIN lettering and framing, 120 coins and
// 188 treasures that must all be collected before its exits open. (It also
// gives back the points lost to the boss below the level's peak, which
// leaves the run where it was.) The level has no way of its own to search
// until the boss exists; the world's figures count these points for it.
constexpr int BOSS_ATTACK_ITEMS = 20, ATTACK_ITEM_POINTS = 2000;
constexpr int REBUILD_COINS = 120, REBUILD_TREASURES = 188;
constexpr int BOSS_LEVEL_POINTS =
    BOSS_ATTACK_ITEMS * ATTACK_ITEM_POINTS + REBUILD_COINS * 100 + REBUILD_TREASURES * 1000;

struct CheckOptions {
    LevelSource source;
    bool paranoid = false;
    bool want_solution = false;  // keep the buttons of the way through
    bool fastest = false;        // the quickest way instead of the one with the most points
    bool cheapest = false;       // the way that loses least instead of the one with the most points
    bool trap_way = false;       // with the solution: the way into the first trap instead
    bool secret_way = false;     // with the solution: the way into the secret portal instead
    std::size_t max_nodes = 2'000'000;
    std::string runner;          // replay the way through with this kipwren-run
    std::string saved_solutions; // with runner: replay the scripts saved in this folder instead of searching
    bool positions = false;      // with the solution: the hero's place and score after every frame
    bool map = false;            // draw where the hero can go
    int thorough = 0;            // always search this closely (see SearchOptions)
};

struct LevelResult {
    int world = 0, level = 0;
    std::string name;
    bool loaded = false;
    int time = 0;                  // seconds the level gives
    std::vector<std::string> failures;
    std::vector<std::string> notes;

    bool has_goal = false;         // the level ends at an exit or power item (not the arena)
    bool goal_found = false;
    int fastest_frames = 0;        // frames of play of the quickest way to the goal
    int careful_frames = 0;        // frames of play of the way with the most points
    int route_frames = 0;          // frames of the way with the most points (the script's, boxes included)
    int least_loss = 0;            // the least any way to the goal loses (hazards, spikes, sparks)
    // The level's shape: where the goal lies from the start and whether the
    // quickest way doubles back (see Shape()).
    bool goal_above = false, goal_below = false, goal_behind = false, doubles_back = false;
    std::string trap;              // the first trap found, as the failure says it
    std::string trap_solution;     // the input script into it
    int route_score = 0;           // the score at the goal on that way (from 100)
    int estimate = 0;              // the most the level can give (from 100)
    int reachable_value = 0;       // coins, treasures and blocks the hero can reach
    int total_value = 0;           // everything the level holds
    int messages = 0, messages_reached = 0;
    bool has_secret = false, secret_reached = false;
    int secret_frames = 0;
    std::size_t nodes = 0, steps = 0;
    double seconds = 0;
    std::string solution;          // the input script
    std::string secret_solution;   // the input script into the secret portal
    std::string map;               // the field with the cells the hero reaches
    // The replay through the runner.
    bool replay_only = false;      // a saved way played, no search
    bool replayed = false;
    bool replay_skipped = false;   // the runner cannot play levels yet
    int replay_score = 0;
    bool secret_replayed = false;  // the way into the secret portal took the hero into the room

    // "right" when the level runs left to right, otherwise its shapes:
    // "up", "down", "back", "loop" joined by "+".
    std::string Shape() const;
    bool RunsLeftToRight() const { return !goal_above && !goal_below && !goal_behind && !doubles_back; }

    std::string Serialize() const;
    static LevelResult Deserialize(const std::string& text);
};

// Checks one level (1..10, or 11 for the secret room) of a world.
LevelResult CheckLevel(int world, int level, const CheckOptions& options);
// Plays the script saved for a level (SolutionFileName in the folder of
// options.saved_solutions) in the game with options.runner, and for a level
// with the secret block the way into its portal (SecretSolutionFileName).
LevelResult ReplaySaved(int world, int level, const CheckOptions& options);
std::string SolutionFileName(int world, int level);
std::string SecretSolutionFileName(int world, int level);  // the way into the secret portal
// The rules across a world's levels (read again here: cheap).
std::vector<std::string> CheckWorld(int world, const CheckOptions& options);

// A line per level, and the tables of a world against its default records.
std::string LevelLine(const LevelResult& r);
struct WorldSummary {
    int world = 0;
    bool complete = false;  // all ten levels have a way through
    long long route_best = 0, route_total = 0;
    long long estimate_best = 0, estimate_total = 0;
    int default_best = 0, default_total = 0;
};
WorldSummary SummarizeWorld(int world, const std::vector<const LevelResult*>& levels);
std::string WorldTable(const WorldSummary& s, const std::vector<const LevelResult*>& levels);

}  // namespace kwtools::levelcheck
