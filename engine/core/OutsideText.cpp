/*
 * Turns arbitrary bytes into text that fits on one log line. Both public entry points share one
 * escaping loop, which asks the UTF-8 decoder at each non-ASCII byte whether a whole sequence
 * starts there, then copies or escapes it. They differ in backslash handling, and only one cuts
 * its input. No state is kept between calls.
 */
#include "engine/core/OutsideText.h"

#include <cstdio>

namespace engine {

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value)
{
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%s%02x", prefix, value);
    out += buffer;
}

// Printable text: controls, DEL, C1 controls and bytes that are not well-formed UTF-8 escaped;
// backslashes too unless the text is a line of escaped pieces already.
std::string Escape(std::string_view kept, bool escapeBackslash)
{
    std::string out;
    out.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size();) {
        auto c = static_cast<unsigned char>(kept[i]);
        if (c < 0x80) {
            switch (c) {
            case '\\': out += escapeBackslash ? "\\\\" : "\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f)
                    AppendHex(out, "\\x", c);
                else
                    out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A sequence cut by a limit counts as not well formed: its bytes come out as escapes.
        std::size_t n = OutsideText::Utf8Length(kept, i);
        if (n == 0) {
            // Only one byte is consumed, so decoding restarts at the next one: E2 82 at the end of
            // the text gives \xe2\x82.
            AppendHex(out, "\\x", c);
            ++i;
        } else if (n == 2 && c == 0xc2 && static_cast<unsigned char>(kept[i + 1]) < 0xa0) {
            AppendHex(out, "\\u00", static_cast<unsigned char>(kept[i + 1]));
            i += 2;
        } else {
            out.append(kept.substr(i, n));
            i += n;
        }
    }
    return out;
}

// Most lines are plain ASCII: they need no copy through the escaper.
bool PlainAscii(std::string_view text)
{
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f)
            return false;
    }
    return true;
}

} // namespace

std::size_t OutsideText::Utf8Length(std::string_view text, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // Read before any length check, so i must be less than text.size().
    unsigned char c = byte(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    // The shift leaves the lead byte's payload bits: 0x1f for n = 2, 0x0f for 3, 0x07 for 4.
    std::uint32_t code = n == 1 ? c : c & (0x7fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3fu);
    }
    // Smallest code point that needs n bytes, indexed by n: C0 80 decodes to 0, below 0x80, and is
    // refused.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return n;
}

bool OutsideText::IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = Utf8Length(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string OutsideText::Printable(std::string_view text, std::size_t limit)
{
    // The limit counts input bytes before escaping, so the result can be longer: each bad byte
    // grows to four characters.
    bool cut = text.size() > limit;
    std::string out = Escape(cut ? text.substr(0, limit) : text, true);
    if (cut)
        out += "...";
    return out;
}

std::string OutsideText::OneLine(std::string_view line)
{
    // The shortcut lets backslashes through, which matches the escaper only when it is told to
    // leave them alone.
    if (PlainAscii(line))
        return std::string(line);
    return Escape(line, false);
}

} // namespace engine
