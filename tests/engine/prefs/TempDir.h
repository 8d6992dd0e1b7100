/*
 * Gives tests a private scratch folder and whole-file binary reads and writes. A TempDir makes its
 * folder on construction and deletes it on destruction, so a test keeps the object alive as long
 * as it uses paths from File().
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace engine::testing {

// A fresh folder under /tmp (or another base), removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& base = "/tmp")
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string of our own.
        std::string pattern = base + "/downhill-prefs-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        // Set only after success: if the constructor throws, the destructor never runs and nothing
        // is removed.
        root = pattern;
    }
    ~TempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // A copy would delete the same folder a second time, while the other object may still be using
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    std::string File(const std::string& name) const { return root + "/" + name; }

private:
    std::string root;
};

inline std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace engine::testing
