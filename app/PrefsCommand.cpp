#include "app/PrefsCommand.h"

#include "engine/core/OutsideText.h"
#include "engine/prefs/PrefsStore.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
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

std::string Hex(unsigned char c)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x", c);
    return buffer;
}

// The plain dump: one entry a line, so control bytes (and the backslash that escapes them) are written
// as escapes and never reach the terminal raw.
std::string Escaped(const std::string& text) { return engine::OutsideText::Printable(text); }

// Valid UTF-8 only. C1 controls (U+0080..U+009F), which some terminals obey, come as \u escapes too.
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            out += "\\u00" + Hex(next);
            ++i;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7f)
                out += "\\u00" + Hex(c);
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string HexBytes(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += Hex(c);
    return out;
}

// A text field: a JSON string when it is UTF-8, else its bytes in hex under "<name>_hex", so every key
// and value comes back byte for byte.
std::string JsonField(const char* name, const std::string& text)
{
    if (engine::OutsideText::IsUtf8(text))
        return std::string("\"") + name + "\":" + JsonString(text);
    return std::string("\"") + name + "_hex\":\"" + HexBytes(text) + "\"";
}

std::string JsonLine(const engine::PrefEntry& e)
{
    std::string line = "{" + JsonField("key", e.key) + ",\"kind\":\"" + KindName(e.kind) + "\",";
    switch (e.kind) {
    case engine::PrefKind::Int:
        line += "\"value\":" + e.text;
        break;
    case engine::PrefKind::Float: {
        // Shortest text that reads back to the same float; JSON has no infinities or NaN.
        // A point keeps the number a float for JSON readers ("-0" would read back as the integer 0).
        float f = std::strtof(e.text.c_str(), nullptr);
        // "3" becomes 3.0, while "1e+10" and "0.5" stay as they are. An infinity or NaN is written
        // as a JSON string.
        bool whole = e.text.find_first_of(".e") == std::string::npos;
        line += std::isfinite(f) ? "\"value\":" + e.text + (whole ? ".0" : "") : "\"value\":" + JsonString(e.text);
        break;
    }
    case engine::PrefKind::String:
        line += JsonField("value", e.text);
        break;
    }
    return line + "}";
}

// The store's last complaint, without its own prefix.
std::string Why(const engine::PrefsStore& store)
{
    std::string why = store.lastProblem();
    const std::string prefix = "Preferences: ";
    if (why.rfind(prefix, 0) == 0)
        why.erase(0, prefix.size());
    return why.empty() ? Escaped(store.path()) + " is kept in memory only" : why;
}

int Saved(const Options& o, engine::PrefsStore& store, std::ostream& err)
{
    // Closing gives a lock held elsewhere longer to clear than the game's frames could; it says whether
    // the change reached the file, which is all that counts here.
    if (store.Close())
        return 0;
    err << "downhill: '" << Escaped(o.prefsKey) << "' was not "
        << (o.prefsAction == PrefsAction::Delete ? "deleted" : "saved") << " (" << Why(store) << ")\n";
    return 1;
}

} // namespace

bool PrefsWriteFailed(const Options& o, int code)
{
    // Code 1 from get means a missing key, so the action has to be looked at as well.
    return code == 1 && (o.prefsAction == PrefsAction::Set || o.prefsAction == PrefsAction::Delete);
}

int RunPrefsCommand(const Options& o, engine::PrefsStore& store, std::ostream& out, std::ostream& err)
{
    switch (o.prefsAction) {
    case PrefsAction::Dump:
        for (auto& e : store.Dump()) {
            if (o.prefsJson)
                out << JsonLine(e) << '\n';
            else
                out << Escaped(e.key) << ' ' << KindName(e.kind) << ' ' << Escaped(e.text) << '\n';
        }
        return 0;
    case PrefsAction::Get:
        for (auto& e : store.Dump())
            if (e.key == o.prefsKey) {
                out << e.text << '\n';
                return 0;
            }
        err << "downhill: no key '" << Escaped(o.prefsKey) << "' in " << Escaped(store.path()) << '\n';
        return 1;
    case PrefsAction::Delete:
        store.DeleteKey(o.prefsKey);
        return Saved(o, store, err);
    case PrefsAction::Set: {
        const std::string& v = o.prefsValue;
        if (o.prefsKind == PrefsValueKind::Int) {
            char* end = nullptr;
            errno = 0;
            long long n = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || errno != 0 || n < std::numeric_limits<int>::min() ||
                n > std::numeric_limits<int>::max()) {
                err << "downhill: '" << Escaped(v)
                    << "' is not a 32-bit integer (use --float or --string for other kinds)\n";
                return 2;
            }
            store.SetInt(o.prefsKey, static_cast<int>(n));
        } else if (o.prefsKind == PrefsValueKind::Float) {
            float f = 0.0f;
            if (!ParseFiniteFloat(v, f)) {
                err << "downhill: '" << Escaped(v) << "' is not a finite number a float can hold\n";
                return 2;
            }
            store.SetFloat(o.prefsKey, f);
        } else {
            store.SetString(o.prefsKey, v);
        }
        return Saved(o, store, err);
    }
    case PrefsAction::None:
        break;
    }
    return 0;
}

} // namespace app
