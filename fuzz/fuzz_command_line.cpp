// The command-line parser on any words (the input split at zero bytes), and the prefs tool behind it
// on an in-memory store: a usage error of one line or a run, never a crash.
#include "app/CommandLine.h"
#include "app/PrefsCommand.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Debug::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok()) {
        if (parsed.error.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    if (parsed.options.prefsAction == app::PrefsAction::None)
        return 0;
    auto store = engine::PrefsStore::OpenInMemory();
    store->SetInt("Coins", 120);
    store->SetString("AdType", "SkipLevel");
    std::ostringstream out, err;
    int code = app::RunPrefsCommand(parsed.options, *store, out, err);
    if (code < 0 || code > 2)
        std::abort();
    return 0;
}
