/*
 * Keeps named byte strings as framed, checksummed files in one folder, or in the `held` map when
 * there is no folder. Put frames the payload, writes it to a passing file marked with the process
 * id, syncs it and renames it over the target. Get looks in `held` first and only then reads and
 * unframes the file, so a record the folder refused hides the older file until a Put of that name
 * succeeds or Remove drops it. Names merges both places. Open clears passing files of dead writers
 * before it hands the store out.
 */
#include "engine/prefs/RecordStore.h"

#include "engine/prefs/StoreFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

// A record's file: "DHRC", the format's version, the payload's length, the payload, and FNV-1a over
// everything before the sum. All numbers little-endian.
constexpr char kMagic[4] = {'D', 'H', 'R', 'C'};
constexpr std::uint32_t kVersion = 1;
// Magic 4, version 4 and length 8; with the 8-byte sum, an empty payload makes a file of 24 bytes.
constexpr std::size_t kHeadBytes = 16;
constexpr std::size_t kSumBytes = 8;
constexpr const char* kExtension = ".rec";
// Comes after the full file name and before the writer's pid, as in "slot.rec.saving-4321". That
// does not end in ".rec", so Names passes over it.
constexpr const char* kPassing = ".saving-";

std::uint64_t Fnv1a(const char* data, std::size_t size)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Shifting gives the lowest byte first whatever the machine's own order: 300 in 4 bytes is 2c 01
// 00 00.
void PutNumber(std::string& out, std::uint64_t n, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xff);
}

std::uint64_t GetNumber(const char* in, int bytes)
{
    std::uint64_t n = 0;
    // Without the step through unsigned char, a byte such as 0xff could be sign-extended and set
    // all the higher bits.
    for (int i = 0; i < bytes; ++i)
        n |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return n;
}

std::string Framed(const std::string& payload)
{
    std::string file(kMagic, sizeof kMagic);
    PutNumber(file, kVersion, 4);
    PutNumber(file, payload.size(), 8);
    file += payload;
    // The sum is worked out before PutNumber appends it, so it covers head and payload but not
    // itself.
    PutNumber(file, Fnv1a(file.data(), file.size()), 8);
    return file;
}

// The payload of a whole record, or why the bytes are not one.
bool Unframed(const std::string& file, std::string& payload, std::string& why)
{
    // The size test has to come first: the reads at fixed offsets and the subtraction below rely
    // on at least 24 bytes.
    if (file.size() < kHeadBytes + kSumBytes || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a record";
        return false;
    }
    if (GetNumber(file.data() + 4, 4) != kVersion) {
        why = "record version " + std::to_string(GetNumber(file.data() + 4, 4));
        return false;
    }
    std::uint64_t size = GetNumber(file.data() + 8, 8);
    // Compared by subtracting from the real size, since adding to a damaged length could wrap
    // around. A length of 5 fits a file of exactly 29 bytes.
    if (size != file.size() - kHeadBytes - kSumBytes) {
        why = "cut short or overlong";
        return false;
    }
    std::size_t summed = file.size() - kSumBytes;
    if (GetNumber(file.data() + summed, 8) != Fnv1a(file.data(), summed)) {
        why = "checksum mismatch";
        return false;
    }
    payload.assign(file, kHeadBytes, static_cast<std::size_t>(size));
    return true;
}

std::string Errno() { return std::strerror(errno); }

// Syncing a file covers its contents; its name lives in the folder, which needs an fsync of its
// own after a create, rename or unlink.
bool SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The whole file, unless it is no regular file or larger than a record can be.
enum class Read { Ok, Missing, Unreadable, Damaged };
Read ReadWhole(const std::string& path, std::string& bytes, std::string& why)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer. The type is then
    // checked on the open descriptor, so the check and the reads concern the same file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only ENOENT counts as missing; a refusal such as EACCES must not pass for "no record".
        if (errno == ENOENT)
            return Read::Missing;
        why = Errno();
        return Read::Unreadable;
    }
    struct stat info;
    Read result = Read::Ok;
    if (::fstat(fd, &info) != 0) {
        why = Errno();
        result = Read::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        result = Read::Damaged;
    } else if (static_cast<std::uintmax_t>(info.st_size) > RecordStore::kMaxBytes) {
        why = "larger than a record can be";
        result = Read::Damaged;
    } else {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = Errno();
                result = Read::Unreadable;
                break;
            }
            // The file became shorter after fstat. The resize below trims the buffer to what was
            // read, and Unframed judges the result.
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return result;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::unique_ptr<RecordStore> RecordStore::Open(const std::string& folder)
{
    // An empty folderPath is what marks an in-memory store, so an empty folder name becomes "."
    // here.
    std::unique_ptr<RecordStore> store(new RecordStore(folder.empty() ? std::string(".") : folder));
    store->ClearPassingFiles();
    return store;
}

std::unique_ptr<RecordStore> RecordStore::OpenInMemory() { return std::unique_ptr<RecordStore>(new RecordStore({})); }

std::string RecordStore::FolderBeside(const std::string& storePath, const std::string& kind)
{
    return storePath + "." + kind;
}

bool RecordStore::IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::string RecordStore::FileOf(const std::string& name) const
{
    return isPersistent() ? (fs::path(folderPath) / (name + kExtension)).string() : std::string();
}

void RecordStore::ClearPassingFiles()
{
    std::error_code ec;
    fs::directory_iterator it(folderPath, ec);
    if (ec)
        return;
    for (const fs::directory_entry& entry : it) {
        const std::string file = entry.path().filename().string();
        const std::size_t at = file.rfind(kPassing);
        if (at == std::string::npos)
            continue;
        char* end = nullptr;
        const std::string digits = file.substr(at + std::strlen(kPassing));
        errno = 0;
        long pid = std::strtol(digits.c_str(), &end, 10);
        // The rest of the name must be a whole positive number: "12ab" stops at 'a' and the file
        // stays. Zero and negative values must not reach kill, where they mean process groups.
        // Signal 0 below only asks whether the process exists, and an error other than ESRCH
        // leaves the file alone.
        if (digits.empty() || *end != '\0' || errno != 0 || pid <= 0 || pid == static_cast<long>(::getpid()))
            continue;
        // Another copy of the game may be writing this one at the moment: only a dead writer's goes.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(entry.path().c_str());
    }
}

RecordStore::Found RecordStore::Get(const std::string& name, std::string& bytes, std::string& why)
{
    bytes.clear();
    why.clear();
    if (!IsValidName(name))
        return Found::No;
    if (auto kept = held.find(name); kept != held.end()) {
        bytes = kept->second;
        return Found::Yes;
    }
    if (!isPersistent())
        return Found::No;
    std::string file;
    switch (ReadWhole(FileOf(name), file, why)) {
    case Read::Missing: return Found::No;
    case Read::Unreadable: return Found::Unreadable;
    case Read::Damaged: return Found::Damaged;
    case Read::Ok: break;
    }
    return Unframed(file, bytes, why) ? Found::Yes : (bytes.clear(), Found::Damaged);
}

bool RecordStore::Put(const std::string& name, const std::string& bytes, std::string& why)
{
    why.clear();
    if (!IsValidName(name)) {
        why = "not a record name";
        return false;
    }
    // Leaves room for the 24 bytes of framing, so the finished file still passes the size limit in
    // ReadWhole: 16777216 - 24 = 16777192 bytes of payload at most.
    if (bytes.size() > kMaxBytes - kHeadBytes - kSumBytes) {
        why = "too large for a record";
        return false;
    }
    if (!isPersistent()) {
        held[name] = bytes;
        return true;
    }

    // Returns false so that each failing step below can keep the record and leave Put in one
    // statement.
    auto keepInMemory = [&](const std::string& reason) {
        why = reason;
        held[name] = bytes;
        return false;
    };
    std::error_code ec;
    // Checked at each Put, so a folder that was removed during the session is made again.
    if (!fs::is_directory(folderPath, ec)) {
        fs::create_directories(folderPath, ec);
        std::error_code again;
        if (!fs::is_directory(folderPath, again))
            return keepInMemory(ec ? ec.message() : "the folder cannot be made");
        // The new folder's own name is an entry in its parent, so the parent is synced too.
        fs::path parent = fs::path(folderPath).parent_path();
        SyncFolder(parent.empty() ? std::string(".") : parent.string());
    }

    const std::string target = FileOf(name);
    // The pid keeps two running copies from writing into the same passing file. It sits in the
    // target's folder because rename cannot cross file systems.
    const std::string passing = target + kPassing + std::to_string(::getpid());
    const std::string file = Framed(bytes);
    int fd = ::open(passing.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return keepInMemory(Errno());
    bool ok = StoreFiles::WriteAll(fd, file.data(), file.size()) && ::fsync(fd) == 0;
    // The reason is taken before close and unlink can overwrite errno.
    std::string failure = ok ? std::string() : Errno();
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = Errno();
    }
    if (ok && ::rename(passing.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = Errno();
    }
    if (!ok) {
        ::unlink(passing.c_str());
        return keepInMemory(failure);
    }
    // The rename is what makes the new record the one found; it is kept once the folder is synced.
    SyncFolder(folderPath);
    // An earlier failed Put may have left a copy here, which Get would return in place of the file
    // just written.
    held.erase(name);
    return true;
}

bool RecordStore::Remove(const std::string& name, std::string& why)
{
    why.clear();
    // Dropped before the persistence test, because in memory this is the whole removal.
    held.erase(name);
    if (!isPersistent() || !IsValidName(name))
        return true;
    // A file that was already gone counts as removed.
    if (::unlink(FileOf(name).c_str()) != 0 && errno != ENOENT) {
        why = Errno();
        return false;
    }
    SyncFolder(folderPath);
    return true;
}

std::vector<std::string> RecordStore::Names()
{
    // The set lists a name once when it is both held and on disk, and gives the byte order. Files
    // are not opened, so damaged records are listed too.
    std::set<std::string> names;
    for (const auto& [name, bytes] : held)
        names.insert(name);
    if (isPersistent()) {
        std::error_code ec;
        fs::directory_iterator it(folderPath, ec);
        if (!ec) {
            for (const fs::directory_entry& entry : it) {
                const std::string file = entry.path().filename().string();
                if (!EndsWith(file, kExtension))
                    continue;
                std::string name = file.substr(0, file.size() - std::strlen(kExtension));
                if (IsValidName(name))
                    names.insert(std::move(name));
            }
        }
    }
    return {names.begin(), names.end()};
}

} // namespace engine
