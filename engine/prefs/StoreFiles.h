#pragma once
#include <string>

namespace engine {

// What the preference store does with the files on disk around SQLite: side files, copies and moves of
// a damaged store, and the checks made before SQLite is let near a path.
class StoreFiles {
public:
    static bool Exists(const std::string& path);
    // Empty when the path is missing or a regular file (symbolic links followed), else what it is.
    static std::string NotRegular(const std::string& path);
    // A regular, non-empty file that does not start with SQLite's header.
    static bool IsForeignFile(const std::string& path);
    // Moves the file with its data-carrying side files to <path>.corrupt-<time>; never replaces a file.
    static bool MoveAside(const std::string& path, std::string& aside, std::string& error);
    // Copies the file (and a non-empty WAL beside it) to <path>.corrupt-<time>, leaving it in place.
    static bool CopyAside(const std::string& path, std::string& aside, std::string& error);
    static bool SyncDirectoryOf(const std::string& path);
};

} // namespace engine
