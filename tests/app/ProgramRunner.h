#pragma once
// Runs the real `downhill` program for the tests of tests/app and reads what it left behind.
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>

namespace app_test {

// What one run of the program left: its exit status (-1 when a signal ended it), standard output,
// standard error and the log file it wrote.
struct ProgramRun {
    int code = -1;
    std::string out;
    std::string err;
    std::string log;
};

class ProgramRunner {
public:
    // Variables set for a run on top of the test's own environment; an empty value removes one.
    using Environment = std::map<std::string, std::string>;

    // A scratch folder of the runner's own, named for the running test, removed with the runner.
    explicit ProgramRunner(const std::string& name);
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    const std::filesystem::path& Dir() const { return dir; }
    std::filesystem::path LogPath() const { return dir / "run.log"; }

    // Runs `downhill --log <LogPath> <args>` with `args` read as shell words, standard input empty, and
    // waits for it. Without a display and a sound card unless the environment says otherwise
    // (SDL_VIDEODRIVER, SDL_AUDIODRIVER), and with XDG_DATA_HOME in the scratch folder, so that a run
    // without --prefs never touches the real store. Each run starts a fresh log.
    ProgramRun Run(const std::string& args, const Environment& environment = {}) const;
    // The same, started in the background (the program itself is the child: a signal sent to the id
    // reaches it); Finish waits for it and collects what it left.
    pid_t Start(const std::string& args, const Environment& environment = {}) const;
    ProgramRun Finish(pid_t child) const;

    // The whole file, empty when there is none.
    static std::string ReadFile(const std::filesystem::path& path);
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes);
    static int CountLines(const std::string& text);
    // A word for the shell as it is, whatever bytes it holds.
    static std::string ShellWord(const std::string& word);

private:
    std::filesystem::path dir;
};

} // namespace app_test
