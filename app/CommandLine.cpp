/*
 * Turns the program's argument words into an Options record, or into one line of error text at the
 * first word or combination it refuses. ParseWords reads the leading options with a single index,
 * stops at "prefs" or "ghosts", and hands what is left to the branch for that tool; only a command
 * line that plays the game reaches the closing checks on combined options. On an error the record
 * may be half filled, so callers test ok() before using it. The small number parsers below leave
 * their output untouched when they fail, and the finite-number ones also serve code outside the
 * command line.
 */
#include "app/CommandLine.h"

#include "engine/core/OutsideText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace app {

bool ParseFiniteDouble(const std::string& text, double& out)
{
    // strtod skips leading white space and would accept it, so it is refused here. An empty text
    // also has to go now: the conversion would stop at its terminator and look like a good 0. The
    // cast matters because isspace is undefined for negative char values.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number look bad.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // Subnormal numbers come with ERANGE yet are numbers all the same; only a result that underflowed
    // to zero or overflowed is out of range.
    bool inRange = errno == 0 || (errno == ERANGE && v != 0.0 && std::isfinite(v));
    // The end pointer must have reached the terminator: "1.5s" stops at the "s" and "abc" never
    // leaves its start. The isfinite test catches "inf" and "nan", which strtod reads without
    // setting errno.
    if (!inRange || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Converts straight to float, so the range is judged for a float and not for a double: "1e39" is
// an ordinary double but overflows here and is refused, as is "1e-50", which would become zero.
bool ParseFiniteFloat(const std::string& text, float& out)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(text.c_str(), &end);
    bool inRange = errno == 0 || (errno == ERANGE && v != 0.0f && std::isfinite(v));
    if (!inRange || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

namespace {

// Accepts decimal whole numbers from min to max, both included. Base 10 is fixed, so "010" is ten
// and "0x10" fails at the "x". Callers choose limits that fit their own type, which lets them
// narrow the long long without loss.
bool ParseInt(const std::string& text, long long min, long long max, long long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool ParseDouble(const std::string& text, double& out)
{
    return ParseFiniteDouble(text, out);
}

// Splits at the first "x" and wants 64 to 16384 on both sides: "1280x720" gives 1280 and 720,
// while "640x480x2" fails because "480x2" is not a number. Both halves are parsed before either
// output is written, so a bad height cannot leave a new width behind.
bool ParseSize(const std::string& text, int& w, int& h)
{
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    long long a, b;
    if (!ParseInt(text.substr(0, x), 64, 16384, a) || !ParseInt(text.substr(x + 1), 64, 16384, b))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

} // namespace

// The pieces join into one literal, so each piece but the last ends in its own space. Main adds
// the line break after it. An option added to ParseWords has to be added here and in HelpText by
// hand.
const char* UsageLine()
{
    return "usage: downhill [--headless --frames N [--dt S] [--seed N] [--autopilot] [--autopilot-crash] [--input FILE]] "
           "[--scene N] [--legacy] [--prefs PATH] [--config PATH] [--log PATH|-] [--verbose] [--window WxH] [--gles] "
           "[--screenshot FILE --frames N] [--stats] | downhill [--prefs PATH] prefs dump [--json] | get KEY | "
           "set KEY VALUE [--int|--float|--string] | delete KEY (-- ends the options) | "
           "downhill [--prefs PATH] ghosts [list] | delete PLANET STAGE | delete all";
}

const char* HelpText()
{
    return "Downhill: ride a bicycle down long planet tracks against bot riders.\n"
           "\n"
           "  downhill                         play\n"
           "  downhill --scene N               start at build index N\n"
           "  downhill --legacy                the legacy glider game's scene list\n"
           "  downhill --headless --frames N   no window: fixed frame time, as fast as it goes\n"
           "           [--dt S] [--seed N] [--autopilot] [--input FILE]\n"
           "           [--autopilot-crash]     the autopilot rides into the first obstacle\n"
           "  downhill --screenshot FILE --frames N     render N frames, save a PNG\n"
           "  downhill --window WxH [--gles]   window size (default 540x960), GLES 3.0 context\n"
           "  downhill --stats                 print frame-time statistics at exit\n"
           "  downhill --prefs PATH --config PATH --log PATH   store, settings and log files\n"
           "  downhill --verbose               every debug line on the terminal too (--log - : the log\n"
           "                                   on standard output instead of a file)\n"
           "  downhill prefs dump [--json] | get KEY | set KEY VALUE [--int|--float|--string] | delete KEY\n"
           "                                   -- ends the options: prefs get -- --odd-key\n"
           "  downhill ghosts [list] | delete PLANET STAGE | delete all\n"
           "                                   the kept ghosts: planet, stage (1 to 10) and time\n";
}

namespace {

// Declared ahead because ParseCommandLine calls it before its definition; both unnamed namespace
// blocks are the same namespace within this source file.
ParseResult ParseWords(const std::vector<std::string>& args);

// Errors quote the words they refuse; a word may hold any byte, and the error stays one line.
std::string Quoted(const std::string& word)
{
    return "'" + engine::OutsideText::Printable(word, 200) + "'";
}

} // namespace

// Expects the words without the program name, which Main has already dropped.
ParseResult ParseCommandLine(const std::vector<std::string>& args)
{
    return ParseWords(args);
}

namespace {

ParseResult ParseWords(const std::vector<std::string>& args)
{
    ParseResult r;
    Options& o = r.options;
    size_t i = 0;
    // Fetches the word after a flag and moves i onto it, so the loop's own ++i then steps past it.
    // The word is taken whatever it looks like: "--config prefs" names a file and does not start
    // the prefs tool. An empty word counts as missing.
    auto value = [&](const std::string& flag, std::string& out) -> bool {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            r.error = "missing value for " + flag;
            return false;
        }
        out = args[++i];
        return true;
    };

    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // i stays on the tool's name, which the branches after the loop look at.
        if (a == "prefs" || a == "ghosts")
            break;
        if (a == "--") {
            // Only the prefs and ghosts tools take words after the options.
            ++i;
            // A "--" at the very end is accepted and changes nothing.
            if (i < args.size() && args[i] != "prefs" && args[i] != "ghosts") {
                r.error = "unexpected " + Quoted(args[i]) + " after --";
                return r;
            }
            break;
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--autopilot-crash") {
            // Implies --autopilot, so the crash variant works when given alone.
            o.autopilot = true;
            o.autopilotCrash = true;
        } else if (a == "--legacy") {
            o.legacy = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad word later in the line still yields an error, which Main
            // reports ahead of the help text.
            o.help = true;
        } else if (a == "--frames") {
            long long n;
            if (!value(a, v))
                return r;
            // Zero is allowed, but negative counts are refused, which keeps -1 free to mean that
            // no count was given.
            if (!ParseInt(v, 0, std::numeric_limits<int>::max(), n)) {
                r.error = "--frames needs a whole number of frames, got " + Quoted(v);
                return r;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--dt") {
            if (!value(a, v))
                return r;
            // The value goes straight into o.dt, so a number out of range stays there beside the
            // error. Zero is refused and exactly 1 is accepted; NaN never gets as far as these
            // comparisons.
            if (!ParseDouble(v, o.dt) || o.dt <= 0.0 || o.dt > 1.0) {
                r.error = "--dt needs seconds between 0 and 1, got " + Quoted(v);
                return r;
            }
        } else if (a == "--seed") {
            long long n;
            if (!value(a, v))
                return r;
            // The lower limit refuses "-1", which the cast would otherwise wrap to the largest
            // unsigned value.
            if (!ParseInt(v, 0, std::numeric_limits<unsigned>::max(), n)) {
                r.error = "--seed needs a whole number, got " + Quoted(v);
                return r;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--scene") {
            long long n;
            if (!value(a, v))
                return r;
            // Only the type's range is checked here; RunGame compares the index with the length of
            // the scene list it builds.
            if (!ParseInt(v, 0, std::numeric_limits<int>::max(), n)) {
                r.error = "--scene needs a build index, got " + Quoted(v);
                return r;
            }
            o.scene = static_cast<int>(n);
        } else if (a == "--input") {
            if (!value(a, o.inputFile))
                return r;
        } else if (a == "--prefs") {
            if (!value(a, o.prefsPath))
                return r;
        } else if (a == "--config") {
            if (!value(a, o.configPath))
                return r;
        } else if (a == "--log") {
            if (!value(a, o.logPath))
                return r;
        } else if (a == "--screenshot") {
            if (!value(a, o.screenshotPath))
                return r;
        } else if (a == "--window") {
            if (!value(a, v))
                return r;
            if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
                r.error = "--window needs WIDTHxHEIGHT, got " + Quoted(v);
                return r;
            }
        } else {
            r.error = "unknown option " + Quoted(a);
            return r;
        }
    }

    if (i < args.size() && args[i] == "ghosts") {
        // ghosts [list] | delete PLANET STAGE | delete all
        std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
        // Plain "ghosts" means the same as "ghosts list". With the empty case taken here, the
        // branches below can read rest[0].
        if (rest.empty() || (rest.size() == 1 && rest[0] == "list")) {
            o.ghostsAction = GhostsAction::List;
        } else if (rest[0] == "delete" && rest.size() == 2 && rest[1] == "all") {
            o.ghostsAction = GhostsAction::DeleteAll;
        } else if (rest[0] == "delete" && rest.size() == 3) {
            long long stage;
            // The stage stays as typed, counted from 1; RunGhostsCommand subtracts one and also
            // checks the planet's name.
            if (!ParseInt(rest[2], 1, 10, stage)) {
                r.error = "ghosts delete needs a stage from 1 to 10, got " + Quoted(rest[2]);
                return r;
            }
            o.ghostsAction = GhostsAction::Delete;
            o.ghostsPlanet = rest[1];
            o.ghostsStage = static_cast<int>(stage);
        } else if (rest[0] == "list" || rest[0] == "delete") {
            r.error = "wrong arguments for ghosts " + rest[0];
        } else {
            r.error = "unknown ghosts command " + Quoted(rest[0]);
        }
        // Returns before the closing checks, which concern only a run of the game.
        return r;
    }

    // Any word left at this point is "prefs": the loop stops early only for the two tool names or
    // "--", and ghosts has already returned.
    if (i < args.size()) {
        // prefs sub-command: prefs dump | get KEY | set KEY VALUE [--int|--float|--string] | delete KEY
        ++i;
        if (i >= args.size()) {
            r.error = "prefs needs dump, get, set or delete";
            return r;
        }
        const std::string verb = args[i++];
        std::vector<std::string> rest;
        bool optionsEnded = false;
        for (; i < args.size(); ++i) {
            const std::string& a = args[i];
            // A word with a single dash is not an option, so "set score -5" stores a negative
            // number without needing "--".
            bool option = !optionsEnded && a.size() > 2 && a.rfind("--", 0) == 0;
            // Only the first "--" is swallowed; after it every word is plain, even another "--".
            // So "get -- --odd-key" leaves just "--odd-key" in rest.
            if (!optionsEnded && a == "--")
                optionsEnded = true;
            else if (option && a == "--int" && verb == "set")
                o.prefsKind = PrefsValueKind::Int;
            else if (option && a == "--float" && verb == "set")
                o.prefsKind = PrefsValueKind::Float;
            else if (option && a == "--string" && verb == "set")
                o.prefsKind = PrefsValueKind::String;
            else if (option && a == "--json" && verb == "dump")
                o.prefsJson = true;
            else if (option)
                return r.error = "unknown option " + Quoted(a) + " for prefs " + Quoted(verb) + " (put -- before a key or value that starts with --)", r;
            else
                rest.push_back(a);
        }
        // Options are already out of rest, so its size is the number of keys and values: none for
        // dump, one for get and delete, two for set.
        if (verb == "dump" && rest.empty()) {
            o.prefsAction = PrefsAction::Dump;
        } else if (verb == "get" && rest.size() == 1) {
            o.prefsAction = PrefsAction::Get;
            o.prefsKey = rest[0];
        } else if (verb == "delete" && rest.size() == 1) {
            o.prefsAction = PrefsAction::Delete;
            o.prefsKey = rest[0];
        } else if (verb == "set" && rest.size() == 2) {
            o.prefsAction = PrefsAction::Set;
            o.prefsKey = rest[0];
            // Kept as text; RunPrefsCommand converts it by prefsKind, which stays Int when no kind
            // was named.
            o.prefsValue = rest[1];
        } else if (verb == "dump" || verb == "get" || verb == "delete" || verb == "set") {
            r.error = "wrong arguments for prefs " + verb; // one of the four names
        } else {
            r.error = "unknown prefs command " + Quoted(verb);
        }
        return r;
    }

    // A negative count means --frames was not given. The tests form a chain, so only the first
    // broken rule is reported.
    if (o.headless && o.frames < 0)
        r.error = "--headless needs --frames N";
    else if (!o.screenshotPath.empty() && o.frames < 0)
        r.error = "--screenshot needs --frames N";
    else if (o.headless && !o.screenshotPath.empty())
        r.error = "--screenshot renders in a window; it cannot be combined with --headless";
    return r;
}

} // namespace

} // namespace app
