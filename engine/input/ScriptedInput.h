#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/PointerEvent.h"

namespace engine {

class InputSystem;

// Replays timed input from a small text file, one event a line:
//     <time seconds> <down|move|up> <x> <y>      the pointer (window pixels)
//     <time seconds> key <down|up> <name>         a key by its name ("Return", "Left", "Pad South")
//     <time seconds> axis <value> <name>          an axis (-1..1, "Pad LeftX")
// A name runs to the end of the line, spaces and all; names starting "Pad " are a game pad's.
// Times are unscaled seconds since the run started and never go back. '#' starts a comment;
// blank lines are allowed.
class ScriptedInput {
public:
    enum class Kind { Pointer, Key, Axis };
    struct Entry {
        double time = 0.0;
        PointerEvent event;
        int line = 0;
        Kind kind = Kind::Pointer;
        std::string name; // key or axis
        bool down = false;
        float value = 0.0f;
    };

    // On failure error holds one line, "file:line: what is wrong" (or "file: ..." when unreadable).
    static std::optional<ScriptedInput> Load(const std::string& path, std::string& error);
    // sourceName stands for the file name in error messages.
    static std::optional<ScriptedInput> Parse(std::string_view text, std::string& error,
                                              std::string_view sourceName = "<script>");

    // Queues, in order, every event not yet fed whose time is due by unscaledTime.
    void Feed(InputSystem& input, double unscaledTime);
    bool finished() const { return next >= events.size(); }
    // Time of the last event, 0 for an empty script.
    double endTime() const { return events.empty() ? 0.0 : events.back().time; }
    const std::vector<Entry>& entries() const { return events; }

private:
    std::vector<Entry> events;
    size_t next = 0;
};

} // namespace engine
