#include "app/PrefsCommand.h"

#include "engine/prefs/PrefsStore.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace app {

namespace {

const char* KindName(engine::PrefKind k)
{
    switch (k) {
    case engine::PrefKind::Int:
        return "int";
    case engine::PrefKind::Float:
        return "float";
    case engine::PrefKind::String:
        return "string";
    }
    return "?";
}

} // namespace

int RunPrefsCommand(const Options& o, engine::PrefsStore& store, std::ostream& out, std::ostream& err)
{
    switch (o.prefsAction) {
    case PrefsAction::Dump:
        for (auto& e : store.Dump())
            out << e.key << ' ' << KindName(e.kind) << ' ' << e.text << '\n';
        return 0;
    case PrefsAction::Get:
        for (auto& e : store.Dump())
            if (e.key == o.prefsKey) {
                out << e.text << '\n';
                return 0;
            }
        err << "downhill: no key '" << o.prefsKey << "' in " << store.path() << '\n';
        return 1;
    case PrefsAction::Delete:
        store.DeleteKey(o.prefsKey);
        store.Save();
        return 0;
    case PrefsAction::Set: {
        const std::string& v = o.prefsValue;
        char* end = nullptr;
        errno = 0;
        if (o.prefsKind == PrefsValueKind::Int) {
            long long n = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || errno != 0 || n < std::numeric_limits<int>::min() ||
                n > std::numeric_limits<int>::max()) {
                err << "downhill: '" << v << "' is not a 32-bit integer (use --float or --string for other kinds)\n";
                return 2;
            }
            store.SetInt(o.prefsKey, static_cast<int>(n));
        } else if (o.prefsKind == PrefsValueKind::Float) {
            float f = std::strtof(v.c_str(), &end);
            if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(f)) {
                err << "downhill: '" << v << "' is not a number\n";
                return 2;
            }
            store.SetFloat(o.prefsKey, f);
        } else {
            store.SetString(o.prefsKey, v);
        }
        store.Save();
        return 0;
    }
    case PrefsAction::None:
        break;
    }
    return 0;
}

} // namespace app
