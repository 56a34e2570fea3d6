/*
 * Carries out the choice made at the end of a level or in the pause menu. A known choice prepares
 * the score and shown records where needed, empties effect_list, picks the next frame_number and
 * sets frame_done to leave the current frame. A retry takes its score from a source that depends
 * on play_mode: RetryScore in a world run, this run's own scores in a replay, and the stored
 * scores otherwise.
 */
#include "play/levelactions.h"

#include "core/frames.h"
#include "core/progress.h"
#include "core/sound.h"
#include "core/effects.h"
#include "play/pause.h"
#include "play/records.h"

namespace kw {

namespace {

// Guards the arrays indexed by current_world - 1, which have no entry outside a world.
bool InWorld() { return IsWorld(current_world); }

// The score the previous level ended with, for a retry above level 1.
int RunScoreBefore() { return current_level >= 2 && current_level <= LEVELS_PER_WORLD ? run_level_scores[current_level - 2] : 0; }
// Levels count from 1 and the arrays from 0, so retrying level 5 of world 3 reads
// level_scores[2][3], the entry of level 4. Level 1 has no level before it and gives 0.
int StoredScoreBefore() {
    return InWorld() && current_level >= 2 && current_level <= LEVELS_PER_WORLD ? level_scores[current_world - 1][current_level - 2]
                                                                  : 0;
}

void BuildMenuMusic() {
    if (music) MenuMusic();
}

void LowerRetries() {
    if (retries > 0) retries -= 1;
}

// Leaving the world: nothing of the run is kept.
void ForgetRun() {
    score = 0;
    level_score_gain = best_score_gain = best_total_gain = 0;
    current_total = 0;
    shown_best_score = 0;
    shown_best_score_level = 0;
}

}  // namespace

void ApplyEndOfLevelAction(int location) {
    switch (location) {
    case 0:  // next level, or the world's end
        if (current_level < LEVELS_PER_WORLD) {
            current_level += 1;
            frame_number = FRAME_PLAY_LEVEL;
        } else {
            frame_number = FRAME_WORLD_COMPLETE;
        }
        effect_list.Clear();
        break;
    case 1:  // retry
        if (current_level == 1) {
            score = 0;  // the reload takes the level file's start score
        } else if (play_mode == PLAY_WORLD_RUN) {
            // Asked before LowerRetries, so RetryScore still sees the count that includes this
            // retry.
            score = RetryScore();
            LowerRetries();
            shown_best_score = level_start_best_score;
            shown_best_score_level = level_start_best_score_level;
            start_score = score;
        } else if (play_mode == PLAY_REPLAY) {
            score = RunScoreBefore();
            shown_best_score = level_start_best_score;
            shown_best_score_level = level_start_best_score_level;
        } else {
            score = StoredScoreBefore();
        }
        effect_list.Clear();
        frame_number = FRAME_PLAY_LEVEL;
        CheckScoreMaster();
        break;
    case 2:  // level select
        frame_number = FRAME_LEVEL_SELECT;
        BuildMenuMusic();
        effect_list.Clear();
        CheckScoreMaster();
        break;
    case 3:  // exit world
        effect_list.Clear();
        ForgetRun();
        frame_number = FRAME_HUB;
        BuildMenuMusic();
        CheckScoreMaster();
        break;
    case 4:  // restart world
        current_level = 1;
        score = 0;
        // Runs after the level and the score have been reset, so it works from the state of a
        // fresh start.
        ComputeRetries();
        shown_best_score = 0;
        shown_best_score_level = 0;
        effect_list.Clear();
        frame_number = FRAME_PLAY_LEVEL;
        break;
    default: break;
    }
    // Reached for an unknown location as well, which then ends the frame with frame_number
    // unchanged.
    frame_done = 1;
}

void ApplyPauseAction(int action) {
    switch (action) {
    case PAUSE_EXIT_WORLD:
        effect_list.Clear();
        BuildMenuMusic();
        ForgetRun();
        frame_number = FRAME_HUB;
        break;
    case PAUSE_RETRY:
        effect_list.Clear();
        if (current_level == 1) {
            score = 100;
            shown_best_score_level = level_start_best_score_level;
        } else if (play_mode == PLAY_WORLD_RUN) {
            start_score = RetryScore();
            score = start_score;
            LowerRetries();
            shown_best_score_level = level_start_best_score_level;
        } else if (play_mode == PLAY_REPLAY) {
            score = RunScoreBefore();
            shown_best_score_level = level_start_best_score_level;
        } else {
            score = StoredScoreBefore();
        }
        // Best scores are kept per world; outside a world the shown value stays as it was.
        if (InWorld()) shown_best_score = best_scores[current_world - 1];
        frame_number = FRAME_PLAY_LEVEL;
        break;
    case PAUSE_LEVEL_SELECT:
        BuildMenuMusic();
        effect_list.Clear();
        score = 0;
        shown_best_score = 0;
        current_total = 0;
        shown_best_score_level = 0;
        frame_number = FRAME_LEVEL_SELECT;
        break;
    // Returns before frame_done is set, so an action not listed here leaves the level running.
    default: return;
    }
    frame_done = 1;
}

}  // namespace kw
