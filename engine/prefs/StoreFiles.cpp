#include "engine/prefs/StoreFiles.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

bool EmptyFile(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

// Never replaces an existing file.
bool MoveNoReplace(const std::string& from, const std::string& to)
{
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // Nor hard links (the browser's file system, FAT): a look first, then a plain rename. Only this
    // program writes in the store's folder, so nothing can take the name in between.
    struct stat taken;
    if (::lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string Timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

constexpr const char* kMoved[] = {"-wal", "-journal"};

// <path>.corrupt-<time>, with -2, -3 ... when that is taken, side files included.
std::string FreeAsideName(const std::string& path)
{
    std::string base = path + ".corrupt-" + Timestamp();
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = StoreFiles::Exists(candidate) || StoreFiles::Exists(candidate + "-shm");
        for (const char* suffix : kMoved)
            taken = taken || StoreFiles::Exists(candidate + suffix);
        if (!taken)
            return candidate;
    }
    return {};
}

// Copies `from` under a passing name beside it, syncs the copy and only then names it `to` (never
// replacing a file); on any failure the partial copy is removed.
bool CopyWhole(const std::string& from, const std::string& to, std::string& error)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::string passing = from + ".copying-XXXXXX";
    int out = ::mkostemp(passing.data(), O_CLOEXEC);
    if (out < 0) {
        error = std::strerror(errno);
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !StoreFiles::WriteAll(out, buffer.data(), static_cast<std::size_t>(n)))) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
    }
    ok = ok && ::fsync(out) == 0;
    if (!ok)
        error = std::strerror(errno);
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (ok && !MoveNoReplace(passing, to)) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(passing.c_str());
    return ok;
}

} // namespace

bool StoreFiles::Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::string StoreFiles::Identity(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string StoreFiles::NotRegular(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device";
    if (S_ISFIFO(info.st_mode))
        return "a pipe";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    return "not a regular file";
}

bool StoreFiles::IsForeignFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    bool foreign = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        char head[sizeof kHeader] = {};
        ssize_t n = ::read(fd, head, sizeof head);
        foreign = n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0;
    }
    ::close(fd);
    return foreign;
}

bool StoreFiles::ReadHeader(const std::string& path, unsigned char (&header)[kHeaderSize])
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                ::pread(fd, header, kHeaderSize, 0) == static_cast<ssize_t>(kHeaderSize) &&
                std::memcmp(header, kHeader, sizeof kHeader) == 0;
    ::close(fd);
    return read;
}

// The side files that carry data go with the damaged file under the new name, so that it can still be
// opened as it was; they go first, since a WAL left behind would be replayed into the fresh store.
// Empty side files and the shared-memory index (which holds nothing that is not in the WAL) are
// simply removed.
bool StoreFiles::MoveAside(const std::string& path, std::string& aside, std::string& error)
{
    aside = FreeAsideName(path);
    if (aside.empty()) {
        error = "no free name";
        return false;
    }

    std::vector<const char*> moved;
    auto undo = [&] {
        error = std::strerror(errno);
        for (const char* suffix : moved)
            MoveNoReplace(aside + suffix, path + suffix);
    };
    for (const char* suffix : kMoved) {
        std::string side = path + suffix;
        if (!Exists(side))
            continue;
        if (EmptyFile(side)) {
            ::unlink(side.c_str()); // nothing in it; opening the file may just have made it
            continue;
        }
        if (!MoveNoReplace(side, aside + suffix)) {
            undo();
            return false;
        }
        moved.push_back(suffix);
    }
    if (!MoveNoReplace(path, aside)) {
        undo();
        return false;
    }
    ::unlink((path + "-shm").c_str());
    return true;
}

bool StoreFiles::CopyAside(const std::string& path, std::string& aside, std::string& error)
{
    aside = FreeAsideName(path);
    if (aside.empty()) {
        error = "no free name";
        return false;
    }
    std::string wal = path + "-wal";
    bool withWal = Exists(wal) && !EmptyFile(wal);
    if (withWal && !CopyWhole(wal, aside + "-wal", error))
        return false;
    if (!CopyWhole(path, aside, error)) {
        if (withWal)
            ::unlink((aside + "-wal").c_str());
        return false;
    }
    SyncDirectoryOf(aside);
    return true;
}

StoreFiles::SideFiles StoreFiles::SideFilesOf(const std::string& path)
{
    return {Exists(path + "-wal"), Exists(path + "-shm")};
}

void StoreFiles::RemoveNewSideFiles(const std::string& path, const SideFiles& before)
{
    if (!before.wal && EmptyFile(path + "-wal"))
        ::unlink((path + "-wal").c_str());
    if (!before.shm)
        ::unlink((path + "-shm").c_str());
}

bool StoreFiles::SyncDirectoryOf(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty())
        parent = ".";
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool StoreFiles::WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace engine
