// The store loader on any file bytes: it opens them as a store, moves them aside or refuses them, and
// whatever it keeps can be read, written and saved.
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string folder;

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Debug::SetConsoleEnabled(false);
    // In memory where there is a memory file system: each input is a file written and opened.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/downhill-fuzz-store-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string path = folder + "/prefs.sqlite";
    // The first byte picks how the file is named: by the player (refused when it is no database) or at
    // the default path (moved aside when it is no store).
    bool named = size > 0 && (data[0] & 1);
    WriteFile(path, data, size);
    {
        std::string error;
        auto store = named ? engine::PrefsStore::OpenNamed(path, error) : engine::PrefsStore::Open(path);
        if (!store) {
            if (!named || error.empty())
                std::abort();
        } else {
            for (const engine::PrefEntry& entry : store->Dump()) {
                store->HasKey(entry.key);
                store->GetInt(entry.key);
                store->GetFloat(entry.key);
                store->GetString(entry.key);
            }
            store->SetInt("Coins", 5);
            store->SetString("AdType", "SkipLevel");
            if (store->GetInt("Coins") != 5 || store->GetString("AdType") != "SkipLevel")
                std::abort(); // what was just written reads back
            store->DeleteKey("LevelNo");
            store->Save();
        }
    }
    std::error_code ignored;
    for (auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}
