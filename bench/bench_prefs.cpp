/*
 * Measures what a preference store costs to write, save and read, both backed by a file and held
 * in memory. The file cases first make a temporary directory that deletes itself, then open their
 * store inside it. Both integer read cases run the same loop, so only the store behind it differs.
 * Keys are built before the timed loops, which keeps string building out of the figures.
 */
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using engine::PrefsStore;

// Declare it before the store that uses it: locals are destroyed in reverse, so the store goes
// before its directory is removed.
class TempStoreDir {
public:
    TempStoreDir()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/downhill-bench-prefs-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
    }
    ~TempStoreDir()
    {
        // The error_code overload reports failure without throwing, as a destructor must not
        // throw.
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

constexpr int kWrites = 10000;

// 10,000 autocommit int writes to a file store, each one crash-safe on its own.
void BM_FileStore10000IntWrites(benchmark::State& state)
{
    TempStoreDir dir;
    auto store = PrefsStore::Open(dir.File());
    // Without a file behind it the store would give a misleading figure, so the case ends with an
    // error.
    if (!store->isPersistent()) {
        state.SkipWithError("no file store");
        return;
    }
    auto keys = Keys(kWrites);
    int round = 0;
    for (auto _ : state) {
        // Adding the round changes each value between passes: key 5 gets 5, then 6, so no write
        // repeats what is stored.
        for (int i = 0; i < kWrites; ++i)
            store->SetInt(keys[i], i + round);
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_FileStore10000IntWrites)->Unit(benchmark::kMillisecond)->Iterations(5);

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
