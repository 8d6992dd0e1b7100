#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The debug log: plain text lines to standard output and, once opened, a log file.
class Debug {
public:
    static void Log(std::string_view line);
    static void LogWarning(std::string_view line);
    static void LogError(std::string_view line);
    // Writes out what is buffered, at most ten times a second; the engine calls it at the end of every
    // frame. Errors flush at once, and so does closing the log.
    static void Flush();

    // Opens (appends to) the log file; lines before this go to standard output only.
    static bool OpenLogFile(const std::string& path);
    static void CloseLogFile();
    // Standard output can be silenced (benchmarks, quiet tools); the file and hooks still get every line.
    static void SetConsoleEnabled(bool enabled);

    // Tests capture the log: every line goes to the hook as well. Returns an id for RemoveCaptureHook.
    using Hook = std::function<void(std::string_view)>;
    static int AddCaptureHook(Hook hook);
    static void RemoveCaptureHook(int id);
};

// Captures every log line while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return captured; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { captured.clear(); }

private:
    int id;
    std::vector<std::string> captured;
};

} // namespace engine
