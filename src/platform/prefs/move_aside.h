#pragma once
// Moving a damaged store file out of the way, so that the game can start a fresh one
// while the old bytes stay on disk for a person to look at (or recover by hand).
//
// The file "prefs.db" goes to "prefs.db.corrupt-<stamp>", and its SQLite companions
// ("-wal", "-shm", "-journal") go beside it under the same new name ("prefs.db.corrupt-
// <stamp>-wal"), so the moved set still opens as one database. If any of those names is
// taken, "-1", "-2"... is added to the stamp: an earlier moved file is NEVER overwritten.
// Private to prefs/.

#include <filesystem>
#include <string>
#include <string_view>

namespace kb::prefs_detail {

// The local time as YYYYMMDD-HHMMSS.
std::string corruptStamp();

// Moves `file` and its companions aside under `stamp`. Returns the new path of the main
// file with `error` empty when the whole set moved. When the main file could not be moved,
// returns an empty path with `error` set, and nothing was moved. When the main file moved
// but a companion did not, returns the new path with `error` naming the companions left
// behind: the caller must not start a fresh database at `file` then, since SQLite would
// read a stale "-wal" or "-journal" back into it.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string_view stamp,
                                std::string& error);

} // namespace kb::prefs_detail
