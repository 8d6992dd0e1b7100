#include "engine/core/Debug.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace engine {

namespace {

constexpr std::uintmax_t kRotateBytes = 4u * 1024u * 1024u;

// The log is the one piece of the engine that a worker thread (the analytics check) may touch.
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool console = true;
    int nextHook = 1;
    std::map<int, Debug::Hook> hooks;
    std::chrono::steady_clock::time_point lastFlush{};
};

LogState& State()
{
    static LogState state;
    return state;
}

// Lines are buffered and flushed by the frame loop (Debug::Flush) and at once for errors: a line each
// frame per rider would otherwise cost two system calls apiece.
void Write(std::string_view prefix, std::string_view line, bool flush)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::string text;
    text.reserve(prefix.size() + line.size());
    text.append(prefix).append(line);
    if (s.console) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        if (flush)
            std::fflush(stdout);
    }
    if (s.file) {
        std::fwrite(text.data(), 1, text.size(), s.file);
        std::fputc('\n', s.file);
        if (flush)
            std::fflush(s.file);
    }
    for (auto& [id, hook] : s.hooks)
        hook(text);
}

} // namespace

void Debug::Log(std::string_view line) { Write("", line, false); }
void Debug::LogWarning(std::string_view line) { Write("Warning: ", line, false); }
void Debug::LogError(std::string_view line) { Write("Error: ", line, true); }

void Debug::Flush()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // At most ten times a second: a flush a frame cost as much as the frame itself on a busy disk.
    auto now = std::chrono::steady_clock::now();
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
    // One run's log goes on after the last; past a few megabytes the old lines move to <path>.1 so the
    // log never grows without end (and appending to a huge file was measurably slower).
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kRotateBytes && !ec)
        std::filesystem::rename(path, path + ".1", ec);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Debug::CloseLogFile()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
}

void Debug::SetConsoleEnabled(bool enabled)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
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
