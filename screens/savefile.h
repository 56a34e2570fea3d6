// The save file "saved.dat": three save slots side by side (FILE 1 to 3), each
// with the player's name, the worlds cleared and every record. A full,
// validating read of all three slots into the seven save tables; the write
// that replaces the current slot with the progress state in memory and keeps
// the other two; a streaming pass for the file list (names and worlds
// cleared only); and the SAVE ERROR panel shown after a failed write.
//
// The file is XML, gzip-compressed when written, read compressed or plain.
// It is written crash-safely (a temporary file, synced, renamed over the old
// one). A file that cannot be read is never overwritten before a copy is kept
// as "saved.dat.damaged". Nothing in it is fetched from the network and no
// document type is accepted, so no entity is ever expanded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/savetables.h"

namespace kw {

constexpr const char* SAVE_FILE_NAME = "saved.dat";
constexpr const char* DAMAGED_SAVE_FILE_NAME = "saved.dat.damaged";
// No file the game writes comes near this (about 40 kB of text); anything
// larger, on disk or once inflated, is not a save file of ours.
constexpr std::size_t MAX_SAVE_FILE_BYTES = std::size_t(16) << 20;
constexpr int HIGHEST_WORLD_MAX = 16;  // every world cleared and every record beaten

// Where "saved.dat" and its damaged copy live (the game's data folder).
std::string SaveFilePath();
std::string DamagedSaveFilePath();

// The seven save tables in one value, for the readers and the writer.
struct SaveTables {
    SaveNames names;
    SaveHighestWorlds highest_worlds{};
    SaveLevelScores level_scores{};
    SaveLevelNames level_names;
    SaveBestScores best_scores{};
    SaveBestScoreLevels best_score_levels{};
    SaveBestTotals best_totals{};
    bool operator==(const SaveTables& other) const;
};

// Fills the seven tables from "saved.dat": 1 when the whole file is valid,
// 0 otherwise; after a failure the tables keep what was read before it.
int ReadSaveFile(SaveNames& names, SaveHighestWorlds& highest_worlds, SaveLevelScores& level_scores,
                 SaveLevelNames& level_names, SaveBestScores& best_scores, SaveBestScoreLevels& best_score_levels,
                 SaveBestTotals& best_totals);

// Replaces slot file_slot of "saved.dat" with the progress state (name,
// worlds cleared, records) and rewrites the file, the other two slots kept as
// they were read. 1 on success (progress_saved is then set); 0 on failure,
// with the error code printed on standard output and the old file untouched.
int WriteSaveFile();

// The names and, as decimal text, the worlds cleared of the slots, read by a
// streaming pass that looks only at "file" and "highestworld" elements. 1 when
// the file was read to its end, 0 when it cannot be opened (the tables then
// stay as they were) or a read error stops it (keeping what was collected).
int ReadFileSummaries(std::string (&names)[SAVE_SLOTS], std::string (&highest_worlds)[SAVE_SLOTS]);

// The "SAVE ERROR" panel over the current picture; changes no state.
int DrawSaveError();

// ---- the same on bytes in memory (the fuzzer, the tests) ------------------

// The text of a save file: inflated when it is gzip data, as it is otherwise.
// false (out empty) when it does not inflate, holds a document type, or is
// larger than MAX_SAVE_FILE_BYTES.
bool SaveFileText(const unsigned char* data, std::size_t size, std::string& out);
// ReadSaveFile's validation over the bytes of a file.
int ReadSaveData(const unsigned char* data, std::size_t size, SaveTables& tables);
// ReadFileSummaries' pass over the bytes of a file.
int ReadSummaryData(const unsigned char* data, std::size_t size, std::string (&names)[SAVE_SLOTS],
                    std::string (&highest_worlds)[SAVE_SLOTS]);
// The XML text the writer makes from the tables (before compression).
std::string SaveDocumentText(const SaveTables& tables);
// gzip data of `text` at compression level 1..9.
std::vector<unsigned char> GzipText(const std::string& text, int level);

}  // namespace kw
