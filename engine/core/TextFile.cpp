/*
 * Loads a regular file into a string and turns each failure into a one-line error that starts with
 * the printable path. Type, size and contents are all taken from one open descriptor, so they
 * belong to the same file even if the path is replaced meanwhile. The size from fstat only sets
 * the first buffer; the read loop runs on to end of file and checks the limit again as it grows. A
 * failed read leaves the text empty.
 */
#include "engine/core/TextFile.h"

#include "engine/core/OutsideText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Whole mebibytes are shortened: 16777216 gives "16 MiB", while 1000 gives "1000 bytes".
std::string Limit(std::size_t bytes)
{
    if (bytes % (1024u * 1024u) == 0)
        return std::to_string(bytes / (1024u * 1024u)) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// The path as an error may show it: a name can hold any byte.
std::string Named(const std::string& path)
{
    return OutsideText::Printable(path, 200);
}

} // namespace

bool TextFile::Read(const std::string& path, std::string& text, std::string& error, std::size_t maxBytes)
{
    text.clear();
    // Non-blocking, so that naming a pipe nobody writes to cannot hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = Named(path) + ": cannot open: " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        // The message is built before close, which may overwrite errno.
        error = Named(path) + ": cannot read: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = Named(path) + ": is " + KindOf(info.st_mode) + ", not a regular file";
        ::close(fd);
        return false;
    }
    auto tooLarge = [&] {
        error = Named(path) + ": is larger than " + Limit(maxBytes);
        text.clear();
        ::close(fd);
        return false;
    };
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return tooLarge();
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // One byte past the limit tells a file that grew since the check.
    for (;;) {
        if (got == text.size()) {
            if (text.size() > maxBytes)
                return tooLarge();
            // A full buffer must grow before the next read, because a read of zero bytes would
            // look like end of file. A 10000-byte file fills its buffer, grows it to 20000, reads
            // 0 and is cut back to 10000 at the end.
            text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Named(path) + ": cannot read: " + std::strerror(errno);
            text.clear();
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes)
        return tooLarge();
    text.resize(got);
    return true;
}

} // namespace engine
