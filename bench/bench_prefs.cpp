#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using engine::PrefsStore;

// The store is timed where a player's store lives, on a disk: $DOWNHILL_BENCH_DIR when set, else
// /var/tmp, else /tmp (which may be memory, where a sync costs nothing).
class TempStoreDir {
public:
    TempStoreDir()
    {
        const char* chosen = std::getenv("DOWNHILL_BENCH_DIR");
        std::string base = chosen && chosen[0] ? chosen : std::filesystem::is_directory("/var/tmp") ? "/var/tmp" : "/tmp";
        std::string pattern = base + "/downhill-bench-prefs-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
    }
    ~TempStoreDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string File() const { return root + "/prefs.sqlite"; }

private:
    std::string root;
};

std::vector<std::string> Keys(int count)
{
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back("Key" + std::to_string(i));
    return keys;
}

// One autocommit int write to a file store of 60 keys, on stable storage when it returns: what the
// game pays each time it stores the coins or the stage.
void BM_FileStoreSetInt(benchmark::State& state)
{
    TempStoreDir dir;
    auto store = PrefsStore::Open(dir.File());
    if (!store->isPersistent()) {
        state.SkipWithError("no file store");
        return;
    }
    auto keys = Keys(60);
    for (auto& key : keys)
        store->SetInt(key, 0);
    int value = 0;
    for (auto _ : state) {
        ++value;
        store->SetInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileStoreSetInt)->Unit(benchmark::kMicrosecond);

// The same while another process holds a read transaction, so that the log cannot be folded into
// the file after each commit.
void BM_FileStoreSetIntWhileAReaderHolds(benchmark::State& state)
{
    TempStoreDir dir;
    auto store = PrefsStore::Open(dir.File());
    auto keys = Keys(60);
    for (auto& key : keys)
        store->SetInt(key, 0);
    sqlite3* reader = nullptr;
    sqlite3_open(dir.File().c_str(), &reader);
    sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr);
    int value = 0;
    for (auto _ : state) {
        ++value;
        store->SetInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
    }
    sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
}
BENCHMARK(BM_FileStoreSetIntWhileAReaderHolds)->Unit(benchmark::kMicrosecond);

void BM_FileStoreSave(benchmark::State& state)
{
    TempStoreDir dir;
    auto store = PrefsStore::Open(dir.File());
    int value = 0;
    for (auto _ : state) {
        store->SetInt("Coins", ++value);
        store->Save();
    }
}
BENCHMARK(BM_FileStoreSave)->Unit(benchmark::kMicrosecond);

// Reads 100 stored ints round and round.
void ReadInts(benchmark::State& state, PrefsStore& store)
{
    auto keys = Keys(100);
    for (auto& key : keys)
        store.SetInt(key, 1);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetInt(keys[i++ % keys.size()]));
}

void BM_FileStoreGetInt(benchmark::State& state)
{
    TempStoreDir dir;
    // The temporary store lives until this statement ends, so the reference stays valid throughout
    // the call.
    ReadInts(state, *PrefsStore::Open(dir.File()));
}
BENCHMARK(BM_FileStoreGetInt);

void BM_MemoryStoreSetInt(benchmark::State& state)
{
    auto store = PrefsStore::OpenInMemory();
    auto keys = Keys(100);
    int value = 0;
    for (auto _ : state) {
        ++value;
        store->SetInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
    }
}
BENCHMARK(BM_MemoryStoreSetInt);

void BM_MemoryStoreGetInt(benchmark::State& state)
{
    ReadInts(state, *PrefsStore::OpenInMemory());
}
BENCHMARK(BM_MemoryStoreGetInt);

void BM_MemoryStoreGetString(benchmark::State& state)
{
    auto store = PrefsStore::OpenInMemory();
    store->SetString("AdType", "CoinMultiplier");
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetString("AdType"));
}
BENCHMARK(BM_MemoryStoreGetString);

} // namespace

int main(int argc, char** argv)
{
    engine::Debug::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
