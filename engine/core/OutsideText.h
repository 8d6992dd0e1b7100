#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Text from outside the program (settings values, file contents, typed words, SQLite's messages, keys
// read from a store) made safe for one log or terminal line: it can neither move the cursor, recolour
// the terminal, ring its bell nor start a line of its own. Every such text goes through here before it
// is logged or printed.
class OutsideText {
public:
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    // Backslash, \n, \r and \t as two-character escapes, other C0 controls, DEL and bytes that are not
    // well-formed UTF-8 as \xNN, C1 controls (U+0080..U+009F, which some terminals obey like ESC) as
    // \u00NN; all other UTF-8 is kept. Past `limit` bytes of the input the rest becomes "...".
    static std::string Printable(std::string_view text, std::size_t limit = kNoLimit);
    // The last guard for a line already put together from escaped pieces (the log writes every line
    // through it): controls and broken UTF-8 escaped as Printable does, backslashes left as they are so
    // that escapes already there read the same. Not a replacement for Printable on each outside piece:
    // a backslash is ambiguous here.
    static std::string OneLine(std::string_view line);

    // Length of the well-formed UTF-8 sequence at text[i] (overlong forms, surrogates and code points
    // past U+10FFFF are not well formed), 0 when there is none.
    static std::size_t Utf8Length(std::string_view text, std::size_t i);
    static bool IsUtf8(std::string_view text);
};

} // namespace engine
