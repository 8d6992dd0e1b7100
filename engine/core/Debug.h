#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The log: every line goes to the log file once it is open. The terminal (standard output) shows only
// what a person running the program reads: messages, progress (at most one line a second), warnings
// and errors; debug lines join them there in verbose mode. Every line is written as one line: control
// bytes in it come out escaped (engine::OutsideText::OneLine), though outside text is still escaped
// with OutsideText::Printable where it is put into a line.
class Debug {
public:
    // A debug line: the log file, and the terminal only when verbose.
    static void Log(std::string_view line);
    // One of the program's own messages (a scene loaded, a screenshot saved).
    static void Message(std::string_view line);
    // A progress line: reaches the terminal at most once a second of wall time, the file every time.
    static void Progress(std::string_view line);
    static void LogWarning(std::string_view line);
    static void LogError(std::string_view line);
    // Writes out what is buffered, at most ten times a second; the engine calls it at the end of every
    // frame. Errors flush at once, and so does closing the log.
    static void Flush();

    // Opens (appends to) the log file; lines before this go to the terminal only. A log past 4 MB,
    // at opening or while it is being written, moves to <path>.1 (replacing the one there) and a
    // fresh file starts.
    static bool OpenLogFile(const std::string& path);
    static void CloseLogFile();
    static void SetRotateBytes(std::uintmax_t bytes); // 4 MB unless set
    // The terminal can be silenced (benchmarks, quiet tools); the file and hooks still get every line.
    static void SetConsoleEnabled(bool enabled);
    // Verbose: debug lines and every progress line reach the terminal too.
    static void SetVerbose(bool verbose);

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
