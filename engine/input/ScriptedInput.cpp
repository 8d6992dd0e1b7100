/*
 * Turns the text of an input script into a time-ordered list of entries and plays them into an
 * InputSystem as the clock passes them. Load reads the file and hands its text to Parse, which
 * stops at the first bad line and returns no script, only an error with the line number. Parse
 * refuses times that go back, and Feed depends on that order: it walks forward from a saved
 * position and stops at the first entry not yet due. Feed only hands events over, so pointer and
 * key entries act at the next ProcessFrame.
 */
#include "engine/input/ScriptedInput.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/OutsideText.h"
#include "engine/core/TextFile.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// Frame clocks are sums of frame times: an event written at 0.1 must not wait a frame because the
// clock reads 0.09999999.
constexpr double feedSlack = 1e-6;

// Counting '\r' as space lets files with Windows line endings parse; '\n' is left out because
// Parse has already split on it.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words are views into the line, not copies. Parse relies on this to find where a name starts
// by subtracting pointers.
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

// The whole word must be a finite number: "1.5x", "+1", "inf" and "nan" all fail. On failure out
// keeps its old value.
template <class T>
bool ParseNumber(std::string_view word, T& out)
{
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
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
    // With <= a last line without a newline is still read, and text ending in one gives a final
    // blank line that is skipped. Setting pos one past eol then ends the loop.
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

        Entry entry;
        entry.line = lineNumber;
        // Fills entry.time and returns the reason it is bad, or nothing when it is good. Equal
        // times pass, so several events can share a moment and keep their file order.
        auto badTime = [&]() -> std::optional<std::string> {
            if (!ParseNumber(words[0], entry.time))
                return "bad time " + Quoted(words[0]);
            if (entry.time < 0.0)
                return "time " + Quoted(words[0]) + " is negative";
            if (!script.events.empty() && entry.time < script.events.back().time)
                return "time " + Quoted(words[0]) + " goes back before " + FormatTime(script.events.back().time) +
                       " (line " + std::to_string(script.events.back().line) + ")";
            return std::nullopt;
        };

        // Handled before the exact four-word check below, since a name may hold spaces: "0.5 key
        // down Pad South" splits into five words.
        if (words.size() >= 2 && (words[1] == "key" || words[1] == "axis")) {
            const bool key = words[1] == "key";
            const char* form = key ? "expected <time> key <down|up> <name>" : "expected <time> axis <value> <name>";
            if (words.size() < 4)
                return fail(std::string(form) + ", got " + std::to_string(words.size()) + " fields");
            if (auto why = badTime())
                return fail(*why);
            if (key) {
                if (words[2] != "down" && words[2] != "up")
                    return fail("unknown key change " + Quoted(words[2]) + " (expected down or up)");
                entry.kind = Kind::Key;
                entry.down = words[2] == "down";
            } else {
                if (!ParseNumber(words[2], entry.value))
                    return fail("bad axis value " + Quoted(words[2]));
                entry.kind = Kind::Axis;
            }
            // The name is the rest of the line, its own spaces kept.
            const size_t from = static_cast<size_t>(words[3].data() - line.data());
            // Drops the spaces left at the end, such as those before a cut-off '#' comment, which
            // would otherwise become part of the name and stop it matching.
            size_t to = line.size();
            while (to > from && IsSpace(line[to - 1]))
                --to;
            entry.name = std::string(line.substr(from, to - from));
            script.events.push_back(entry);
            continue;
        }

        if (words.size() < 4)
            return fail("expected <time> <down|move|up> <x> <y>, got " + std::to_string(words.size()) +
                        (words.size() == 1 ? " field" : " fields"));
        if (words.size() > 4)
            return fail("unexpected " + Quoted(words[4]) + " after the event");
        if (auto why = badTime())
            return fail(*why);

        std::string_view verb = words[1];
        if (verb == "down")
            entry.event.type = PointerEvent::Type::Down;
        else if (verb == "move")
            entry.event.type = PointerEvent::Type::Move;
        else if (verb == "up")
            entry.event.type = PointerEvent::Type::Up;
        else
            return fail("unknown verb " + Quoted(verb) + " (expected down, move, up, key or axis)");

        if (!ParseNumber(words[2], entry.event.position.x))
            return fail("bad x " + Quoted(words[2]));
        if (!ParseNumber(words[3], entry.event.position.y))
            return fail("bad y " + Quoted(words[3]));

        // Source and hold keep their defaults, so a scripted press counts as a real finger that is
        // held down.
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
    // A long frame feeds every overdue entry in one call, and next moves past each so that none is
    // fed twice.
    while (next < events.size() && events[next].time <= unscaledTime + feedSlack) {
        const Entry& e = events[next++];
        const InputDevice device = e.name.starts_with("Pad ") ? InputDevice::Gamepad : InputDevice::Keyboard;
        switch (e.kind) {
        case Kind::Pointer: input.QueueEvent(e.event); break;
        case Kind::Key: input.SetKey(e.name, e.down, device); break;
        case Kind::Axis:
            input.SetAxis(e.name, e.value);
            // A pad axis marks the pad as used only from half deflection: -0.8 does, while 0.3 or
            // a return to 0 leaves the last device alone.
            if (device == InputDevice::Gamepad && std::fabs(e.value) >= 0.5f)
                input.NoteDevice(device);
            break;
        }
    }
}

} // namespace engine
