/*
 * Starts the program through a shell with a controlled environment, its streams redirected into a
 * scratch folder, and reads the files back as strings. The constructor makes the folder, Start
 * forks the child that fills it, Finish reaps the child and loads what it wrote, and Run chains
 * the two. The file names are fixed, so runs on one runner must not overlap: the second would
 * overwrite the output of the first.
 */
#include "app/ProgramRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <unistd.h>
#include <vector>
#include <sys/wait.h>

extern char** environ;

namespace app_test {

namespace fs = std::filesystem;

ProgramRunner::ProgramRunner(const std::string& name)
{
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("downhill-" + name + "-" + std::to_string(::getpid()) + "-" +
                                       (test ? std::string(test->name()) : std::string("outside-a-test")));
    fs::remove_all(dir);
    fs::create_directories(dir);
}

ProgramRunner::~ProgramRunner()
{
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the test process.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

pid_t ProgramRunner::Start(const std::string& args, const Environment& environment) const
{
    fs::remove(LogPath());
    Environment variables = {{"SDL_VIDEODRIVER", "dummy"},
                             {"SDL_AUDIODRIVER", "dummy"},
                             {"XDG_DATA_HOME", (dir / "data").string()}};
    for (const auto& [name, value] : environment)
        variables[name] = value;
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        // An inherited entry whose name is in `variables` is dropped, so no name reaches the child
        // twice. One set to an empty value is skipped below as well and so is gone.
        const std::string entry = *e;
        if (!variables.count(entry.substr(0, entry.find('='))))
            entries.push_back(entry);
    }
    for (const auto& [name, value] : variables)
        if (!value.empty())
            entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once `entries` is complete, since growing the vector could move the
    // strings.
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // `exec` puts the program in the shell's place, so the forked id is the program's own.
    std::string command = std::string("exec ") + DOWNHILL_BIN + " --log " + LogPath().string() + " " + args + " >" +
                          (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string() + " </dev/null";
    std::array<char*, 4> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"), command.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::execve("/bin/sh", argv.data(), envp.data());
        ::_exit(127);
    }
    return child;
}

ProgramRun ProgramRunner::Finish(pid_t child) const
{
    int status = 0;
    ProgramRun run;
    // A failed fork gives -1, which waitpid would read as "any child", hence the check first.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.code = WEXITSTATUS(status);
    run.out = ReadFile(dir / "out.txt");
    run.err = ReadFile(dir / "err.txt");
    run.log = ReadFile(LogPath());
    return run;
}

ProgramRun ProgramRunner::Run(const std::string& args, const Environment& environment) const
{
    return Finish(Start(args, environment));
}

std::string ProgramRunner::ReadFile(const fs::path& path)
{
    std::string s;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
            s.append(buf.data(), n);
        std::fclose(f);
    }
    return s;
}

void ProgramRunner::WriteFile(const fs::path& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

int ProgramRunner::CountLines(const std::string& text)
{
    int n = 0;
    // Counts line breaks, so "a\nb" gives 1.
    for (char c : text)
        n += c == '\n';
    return n;
}

std::string ProgramRunner::ShellWord(const std::string& word)
{
    std::string quoted = "'";
    // A quote closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace app_test
