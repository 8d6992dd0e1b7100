#pragma once
#include <cstddef>
#include <string>

namespace engine {

// What the preference store does with the files on disk around SQLite: side files, copies and moves of
// a damaged store, and the checks made before SQLite is let near a path.
class StoreFiles {
public:
    static constexpr std::size_t kHeaderSize = 100;

    static bool Exists(const std::string& path);
    // Which file the path names now (device and inode), empty when there is none: a file replaced
    // under the same name reads differently.
    static std::string Identity(const std::string& path);
    // Empty when the path is missing or a regular file (symbolic links followed), else what it is.
    static std::string NotRegular(const std::string& path);
    // A regular, non-empty file that does not start with SQLite's header.
    static bool IsForeignFile(const std::string& path);
    // The database header of a regular file that starts with SQLite's; false for anything else.
    static bool ReadHeader(const std::string& path, unsigned char (&header)[kHeaderSize]);
    // Moves the file with its data-carrying side files to <path>.corrupt-<time>; never replaces a file.
    static bool MoveAside(const std::string& path, std::string& aside, std::string& error);
    // Copies the file (and a non-empty WAL beside it) to <path>.corrupt-<time>, leaving it in place.
    // Each copy is written under a passing name and renamed once whole, so a copy that fails part
    // way (a full disk) leaves nothing behind.
    static bool CopyAside(const std::string& path, std::string& aside, std::string& error);
    static bool SyncDirectoryOf(const std::string& path);
    // Writes all of data to fd, through interrupted and short writes; false with errno set otherwise.
    static bool WriteAll(int fd, const char* data, std::size_t size);

    // Which side files are beside the file, so that the ones SQLite makes while it only looks at a
    // file that is then left alone can be taken away again.
    struct SideFiles {
        bool wal = false;
        bool shm = false;
    };
    static SideFiles SideFilesOf(const std::string& path);
    // Removes the log index and an empty log that were not there `before`.
    static void RemoveNewSideFiles(const std::string& path, const SideFiles& before);
};

} // namespace engine
