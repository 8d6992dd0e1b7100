#include "engine/input/ScriptedInput.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/OutsideText.h"
#include "engine/core/TextFile.h"
#include "engine/input/InputSystem.h"
#include "engine/core/NumberChars.h"

namespace engine {

namespace {

// Frame clocks are sums of frame times: an event written at 0.1 must not wait a frame because the
// clock reads 0.09999999.
constexpr double feedSlack = 1e-6;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

template <class T>
bool ParseNumber(std::string_view word, T& out)
{
    T value{};
    if (!NumberChars::Parse(word, value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// A word from the file as an error quotes it: escaped, and cut if it runs on.
std::string Quoted(std::string_view word)
{
    return "'" + OutsideText::Printable(word, 40) + "'";
}

std::string FormatTime(double t)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", t);
    return buffer;
}

} // namespace

std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::string& error,
                                                  std::string_view sourceName)
{
    ScriptedInput script;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;

        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;

        auto fail = [&](const std::string& what) {
            error = OutsideText::Printable(sourceName, 200) + ":" + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };

        if (words.size() < 4)
            return fail("expected <time> <down|move|up> <x> <y>, got " + std::to_string(words.size()) +
                        (words.size() == 1 ? " field" : " fields"));
        if (words.size() > 4)
            return fail("unexpected " + Quoted(words[4]) + " after the event");

        Entry entry;
        entry.line = lineNumber;
        if (!ParseNumber(words[0], entry.time))
            return fail("bad time " + Quoted(words[0]));
        if (entry.time < 0.0)
            return fail("time " + Quoted(words[0]) + " is negative");
        if (!script.events.empty() && entry.time < script.events.back().time)
            return fail("time " + Quoted(words[0]) + " goes back before " + FormatTime(script.events.back().time) +
                        " (line " + std::to_string(script.events.back().line) + ")");

        std::string_view verb = words[1];
        if (verb == "down")
            entry.event.type = PointerEvent::Type::Down;
        else if (verb == "move")
            entry.event.type = PointerEvent::Type::Move;
        else if (verb == "up")
            entry.event.type = PointerEvent::Type::Up;
        else
            return fail("unknown verb " + Quoted(verb) + " (expected down, move or up)");

        if (!ParseNumber(words[2], entry.event.position.x))
            return fail("bad x " + Quoted(words[2]));
        if (!ParseNumber(words[3], entry.event.position.y))
            return fail("bad y " + Quoted(words[3]));

        script.events.push_back(entry);
    }
    return script;
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error)
{
    std::string text;
    if (!TextFile::Read(path, text, error))
        return std::nullopt;
    return Parse(text, error, path);
}

void ScriptedInput::Feed(InputSystem& input, double unscaledTime)
{
    while (next < events.size() && events[next].time <= unscaledTime + feedSlack)
        input.QueueEvent(events[next++].event);
}

} // namespace engine
