#include "engine/core/Debug.h"

#include "engine/core/OutsideText.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

enum class Level { Debug, Message, Progress, Warning, Error };

// The log is the one piece of the engine that a worker thread (the analytics check) may touch.
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    std::uintmax_t fileBytes = 0;
    std::uintmax_t rotateBytes = 4u * 1024u * 1024u;
    bool console = true;
    bool verbose = false;
    int nextHook = 1;
    std::map<int, Debug::Hook> hooks;
    Clock::time_point lastFlush{};
    Clock::time_point lastProgress{};
    bool progressShown = false;
};

LogState& State()
{
    static LogState state;
    return state;
}

std::uintmax_t SizeOf(const std::string& path)
{
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// Past the limit the lines so far become <path>.1 and a fresh file starts: one old file is kept, so
// the log never takes more than twice the limit however long the game runs.
void RotateIfLarge(LogState& s)
{
    if (s.fileBytes <= s.rotateBytes)
        return;
    if (s.file)
        std::fclose(s.file);
    std::error_code ec;
    std::filesystem::rename(s.path, s.path + ".1", ec);
    s.file = std::fopen(s.path.c_str(), "a");
    s.fileBytes = s.file ? SizeOf(s.path) : 0;
}

bool ShownOnConsole(LogState& s, Level level)
{
    if (!s.console)
        return false;
    switch (level) {
    case Level::Debug: return s.verbose;
    case Level::Progress: {
        if (s.verbose)
            return true;
        auto now = Clock::now();
        if (s.progressShown && now - s.lastProgress < std::chrono::seconds(1))
            return false;
        s.progressShown = true;
        s.lastProgress = now;
        return true;
    }
    default: return true;
    }
}

// Lines are buffered and flushed by the frame loop (Debug::Flush) and at once for errors: a line each
// frame per rider would otherwise cost two system calls apiece.
void Write(Level level, std::string_view prefix, std::string_view line)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    bool flush = level == Level::Error;
    // Whatever a caller let through, a line stays one line and cannot steer the terminal.
    std::string text(prefix);
    text += OutsideText::OneLine(line);
    if (ShownOnConsole(s, level)) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        if (flush)
            std::fflush(stdout);
    }
    if (s.file) {
        std::fwrite(text.data(), 1, text.size(), s.file);
        std::fputc('\n', s.file);
        s.fileBytes += text.size() + 1;
        if (flush)
            std::fflush(s.file);
        RotateIfLarge(s);
    }
    for (auto& [id, hook] : s.hooks)
        hook(text);
}

} // namespace

void Debug::Log(std::string_view line) { Write(Level::Debug, "", line); }
void Debug::Message(std::string_view line) { Write(Level::Message, "", line); }
void Debug::Progress(std::string_view line) { Write(Level::Progress, "", line); }
void Debug::LogWarning(std::string_view line) { Write(Level::Warning, "Warning: ", line); }
void Debug::LogError(std::string_view line) { Write(Level::Error, "Error: ", line); }

void Debug::Flush()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // At most ten times a second: a flush a frame cost as much as the frame itself on a busy disk.
    auto now = Clock::now();
    if (now - s.lastFlush < std::chrono::milliseconds(100))
        return;
    s.lastFlush = now;
    std::fflush(stdout);
    if (s.file)
        std::fflush(s.file);
}

bool Debug::OpenLogFile(const std::string& path)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    // One run's log goes on after the last (appending to a huge file was measurably slower, and the
    // limit holds across runs as well as within one).
    s.path = path;
    s.file = std::fopen(path.c_str(), "a");
    s.fileBytes = s.file ? SizeOf(path) : 0;
    if (s.file)
        RotateIfLarge(s);
    return s.file != nullptr;
}

void Debug::CloseLogFile()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
    std::fflush(stdout);
}

void Debug::SetRotateBytes(std::uintmax_t bytes)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.rotateBytes = bytes;
}

void Debug::SetConsoleEnabled(bool enabled)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Debug::SetVerbose(bool verbose)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.verbose = verbose;
}

int Debug::AddCaptureHook(Hook hook)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextHook++;
    s.hooks.emplace(id, std::move(hook));
    return id;
}

void Debug::RemoveCaptureHook(int id)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.hooks.erase(id);
}

LogCapture::LogCapture()
{
    id = Debug::AddCaptureHook([this](std::string_view line) { captured.emplace_back(line); });
}

LogCapture::~LogCapture() { Debug::RemoveCaptureHook(id); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const
{
    int n = 0;
    for (auto& l : captured)
        if (l.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace engine
