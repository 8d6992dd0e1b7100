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

} // namespace

std::size_t OutsideText::Utf8Length(std::string_view text, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    std::uint32_t code = n == 1 ? c : c & (0x7fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3fu);
    }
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
    bool cut = text.size() > limit;
    std::string_view kept = cut ? text.substr(0, limit) : text;
    std::string out;
    out.reserve(kept.size() + (cut ? 3 : 0));
    for (std::size_t i = 0; i < kept.size();) {
        auto c = static_cast<unsigned char>(kept[i]);
        if (c < 0x80) {
            switch (c) {
            case '\\': out += "\\\\"; break;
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
        // A sequence cut by the limit counts as not well formed: its bytes come out as escapes.
        std::size_t n = Utf8Length(kept, i);
        if (n == 0) {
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
    if (cut)
        out += "...";
    return out;
}

} // namespace engine
