#include "engine/core/Debug.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {

namespace {

// The log is the one piece of the engine that a worker thread (the analytics check) may touch.
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool console = true;
    int nextHook = 1;
    std::map<int, Debug::Hook> hooks;
};

LogState& State()
{
    static LogState state;
    return state;
}

// Lines are buffered and flushed once a frame (Debug::Flush) and at once for errors: a line each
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
