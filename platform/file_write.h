// Crash-safe file writing, shared by the game (its options and save file)
// and by the asset tools. Part of the raster core library, which needs no SDL.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// Creates the folder and every missing parent; true when it exists after.
bool MakeDirs(const std::string& dir);

// Crash-safe write: the bytes go to "PATH.tmp" in the same folder (created
// with its parents when missing), are flushed and synced, and the temporary
// is renamed over PATH. A reader sees the old file or the new one, never
// half of one. The temporary's name is the same for every write of PATH, so
// a writer killed before its rename leaves at most that one file behind, and
// the next write takes it over. Writers of the same PATH take turns through
// a lock on the temporary. false on any failure, with errno telling why (the
// old file stays).
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size);

// The temporary WriteFileAtomic uses for PATH.
std::string AtomicWriteTemporary(const std::string& path);

}  // namespace plat
