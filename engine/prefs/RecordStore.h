#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Named records of bytes kept beside the preference store, each in a file of its own in one folder and
// never in the store's own file, so that nothing done to a record can reach the stored values. A record
// is written whole under a passing name, synced and only then renamed over the one it replaces, so a
// process killed at any moment leaves the old record or the new one; each carries a checksum, so a
// damaged file is told from a good one. Main thread only.
class RecordStore {
public:
    enum class Found {
        Yes,
        No,
        Damaged,    // a file that is not a whole record of ours
        Unreadable, // a file this process may not read just now; nothing is known of it
    };

    // The folder is made with the first record kept in it. Passing files left by a process that was
    // killed while it wrote are cleared away.
    static std::unique_ptr<RecordStore> Open(const std::string& folder);
    // Records for the session only.
    static std::unique_ptr<RecordStore> OpenInMemory();
    // The folder of a store's records of one kind: "<store path>.<kind>", next to the store's file.
    static std::string FolderBeside(const std::string& storePath, const std::string& kind);

    // 1..64 bytes of ASCII letters, digits, '-' and '_': a name is a file name on every system.
    static bool IsValidName(const std::string& name);
    // Files larger than this are not read: no record of ours comes near it.
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

    // Damaged and Unreadable say why in `why`; the file stays as it is until Remove.
    Found Get(const std::string& name, std::string& bytes, std::string& why);
    // True once the record is on stable storage. A record the folder cannot take (read-only, full,
    // missing) is kept in memory for the session instead, so Get still finds it: false, `why` says why.
    bool Put(const std::string& name, const std::string& bytes, std::string& why);
    // True when no record of the name is left (there was none, or it is gone).
    bool Remove(const std::string& name, std::string& why);
    // Every name with a record, damaged ones included, in byte order.
    std::vector<std::string> Names();

    bool isPersistent() const { return !folderPath.empty(); }
    const std::string& folder() const { return folderPath; }

    // The file of a record (empty in memory).
    std::string FileOf(const std::string& name) const;

private:
    explicit RecordStore(std::string folder) : folderPath(std::move(folder)) {}
    void ClearPassingFiles();

    std::string folderPath;
    // Records that did not reach the folder, or all of them in memory.
    std::map<std::string, std::string> held;
};

} // namespace engine
