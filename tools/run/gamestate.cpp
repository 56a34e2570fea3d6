/*
 * Writes the state of the running game as JSON text, built by hand by appending to one string. The
 * values come straight from the game's globals at the moment of the call, so a result is a
 * snapshot and nothing is kept between calls. GameStateJson gives the full state, TraceJson a
 * short record for one frame and GridJson the cells of the level. The helpers append bare pieces
 * and leave the braces to their callers, so whoever adds a field must keep the commas right.
 */
#include "tools/run/gamestate.h"

#include <cmath>
#include <cstdio>

#include "app/dispatcher.h"
#include "core/options.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/sound.h"
#include "play/levelgrid.h"
#include "play/playlevel.h"

namespace kw {

namespace {

// JSON has no NaN or infinity, so those become null. Whole values lose their decimals and others
// are rounded to three: 12.0 gives 12, 2.5 gives 2.500. The largest float takes 44 characters with
// its sign, which fits the buffer.
void AddNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[48];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.3f", v);
    out += buf;
}

// Ends with a comma, so another member must follow before the closing brace. The name is written
// without escaping.
void AddField(std::string& out, const char* name, int value) {
    out += '"';
    out += name;
    out += "\":";
    out += std::to_string(value);
    out += ',';
}

// The length comes from the array's type, so a plain pointer will not compile here. Unlike
// AddField it leaves no comma behind.
template <std::size_t N>
void AddIntArray(std::string& out, const int (&values)[N]) {
    out += '[';
    for (std::size_t i = 0; i < N; ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}

std::string HeroJson() {
    float x = 0, y = 0;
    if (!HeroPosition(x, y)) return "null";
    std::string out = "{\"x\":";
    AddNumber(out, x);
    out += ",\"y\":";
    AddNumber(out, y);
    out += '}';
    return out;
}

// The music: the song chosen from the playlist (its slot, -1 for none),
// whether it sounds, and whether the player holds it paused (also after a
// stop).
void AddMusic(std::string& out) {
    int song = -1, playing = 0, held = 0;
    if (music) {
        // Without this test a null container would match the first empty slot and report a song.
        // The loop stops at the first match.
        if (music->musiccontainer)
            for (int i = 0; i < BGM::MAXCONTAINER && song < 0; ++i)
                if (music->soundlist[i] == music->musiccontainer) song = i;
        playing = music->isPlaying() ? 1 : 0;
        held = music->pause ? 1 : 0;
    }
    AddField(out, "music_song", song);
    AddField(out, "music_playing", playing);
    AddField(out, "music_paused", held);
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string GameStateJson() {
    std::string out = "{";
    AddField(out, "frame_number", frame_number);
    AddField(out, "current_world", current_world);
    AddField(out, "current_level", current_level);
    AddField(out, "play_mode", play_mode);
    AddField(out, "score", score);
    AddField(out, "peak_score", peak_score);
    AddField(out, "start_score", start_score);
    AddField(out, "shown_best_score", shown_best_score);
    AddField(out, "shown_best_score_level", shown_best_score_level);
    AddField(out, "retries", retries);
    AddField(out, "worlds_cleared", worlds_cleared);
    AddField(out, "file_slot", file_slot);
    AddField(out, "controller_option", controller_option);
    AddField(out, "first_run", first_run);
    AddField(out, "levels_cleared", levels_cleared);
    // The last level attempt (the one running, or the one that ended last).
    AddField(out, "time_left", level_play.time_left);
    AddField(out, "paused", level_play.paused);
    AddMusic(out);
    out += "\"player_name\":" + JsonString(player_name) + ",";
    out += "\"hero\":" + HeroJson() + ",";
    // From here on the commas lead instead of trail, since AddIntArray writes none.
    out += "\"best_scores\":";
    AddIntArray(out, best_scores);
    out += ",\"best_totals\":";
    AddIntArray(out, best_totals);
    out += ",\"run_level_scores\":";
    AddIntArray(out, run_level_scores);
    out += ",\"level_scores\":[";
    // The 15 is written out, so level_scores must have at least that many rows; the width of a row
    // follows its type.
    for (int w = 0; w < 15; ++w) {
        if (w) out += ',';
        AddIntArray(out, level_scores[w]);
    }
    out += "]}";
    return out;
}

// The frame is the caller's own count, written beside the game's frame_number.
std::string TraceJson(long frame) {
    std::string out = "{\"frame\":" + std::to_string(frame);
    out += ",\"hero\":" + HeroJson();
    out += ",\"score\":" + std::to_string(score);
    out += ",\"frame_number\":" + std::to_string(frame_number) + "}";
    return out;
}

std::string GridJson() {
    std::string out = "{";
    for (int layer = 0; layer < GRID_LAYERS; ++layer) {
        if (layer) out += ',';
        out += "\"layer" + std::to_string(layer) + "\":[";
        for (int row = 0; row < GRID_ROWS; ++row) {
            if (row) out += ',';
            out += '[';
            for (int col = 0; col < GRID_COLUMNS; ++col) {
                if (col) out += ',';
                // The grid is indexed column first but written row by row, so layer0[2][5] in the
                // JSON is level_grid[5][2][0].
                out += JsonString(level_grid[col][row][layer]);
            }
            out += ']';
        }
        out += ']';
    }
    out += '}';
    return out;
}

}  // namespace kw
