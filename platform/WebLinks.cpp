/*
 * Vets a web address, logs it and passes it to a replaceable opener or, when none is set, to SDL.
 * Open hands on only what IsSafe accepts.
 */
#include "platform/WebLinks.h"

#include "engine/core/Debug.h"
#include "engine/core/OutsideText.h"

#include <SDL.h>

namespace {

WebLinks::Opener& CurrentOpener()
{
    static WebLinks::Opener opener;
    return opener;
}

bool SdlOpen(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Debug::Log("Web link failed: " + engine::OutsideText::Printable(SDL_GetError(), 200));
        return false;
    }
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start.
    return text.rfind(prefix, 0) == 0;
}

} // namespace

bool WebLinks::IsSafe(const std::string& url)
{
    if (!StartsWith(url, "https://") && !StartsWith(url, "http://"))
        return false;
    const size_t host = url.find("://") + 3;
    if (host >= url.size() || url[host] == '/')
        return false;
    // As signed values, bytes past ASCII could be negative and be refused as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    // Past ASCII only well-formed text, and no C1 control (U+0080..U+009F) among it.
    if (!engine::OutsideText::IsUtf8(url))
        return false;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F, and in well-formed text C2 only ever starts
    // a character.
    for (size_t i = 0; i + 1 < url.size(); ++i)
        if (static_cast<unsigned char>(url[i]) == 0xC2 && static_cast<unsigned char>(url[i + 1]) < 0xA0)
            return false;
    return true;
}

bool WebLinks::Open(const std::string& url)
{
    if (!IsSafe(url)) {
        engine::Debug::Log("Web link refused: \"" + engine::OutsideText::Printable(url, 200) + "\"");
        return false;
    }
    engine::Debug::Log("Web link: " + engine::OutsideText::Printable(url, 200));
    const Opener& opener = CurrentOpener();
    return opener ? opener(url) : SdlOpen(url);
}

void WebLinks::SetOpener(Opener opener)
{
    CurrentOpener() = std::move(opener);
}
