#include "engine/backend/DriverMessages.h"

#include "engine/core/Debug.h"
#include "engine/core/OutsideText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <type_traits>

namespace engine {

namespace {

// Their handlers and setters (alsa/error.h, wayland-client-core.h), found at run time so that the game
// needs neither library's headers and runs without either.
using AlsaHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaHandler = int (*)(AlsaHandler handler);
using WaylandHandler = void (*)(const char* fmt, va_list args);
using SetWaylandHandler = void (*)(WaylandHandler handler);

std::string Format(const char* fmt, va_list args)
{
    char text[512] = "";
    if (fmt)
        std::vsnprintf(text, sizeof text, fmt, args);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return OutsideText::Printable(line, 300);
}

extern "C" {

__attribute__((format(printf, 5, 6))) void AlsaToLog(const char* file, int line, const char* function, int err,
                                                     const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = Format(fmt, args);
    va_end(args);
    std::string where = std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                        (function ? function : "?") + ")";
    std::string message = "ALSA lib " + OutsideText::Printable(where, 200) + " " + text;
    if (err != 0)
        message += std::string(": ") + std::strerror(err < 0 ? -err : err);
    Debug::Log(message);
}

__attribute__((format(printf, 1, 0))) void WaylandToLog(const char* fmt, va_list args)
{
    Debug::Log("Wayland: " + Format(fmt, args));
}

} // extern "C"

// The handles stay open for the program's life: SDL loads and unloads each library as its drivers come
// and go, and a handler lasts only while its library stays loaded.
template <class Setter, class Handler>
bool Install(const char* library, const char* setter, Handler handler)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    auto set = reinterpret_cast<Setter>(dlsym(handle, setter));
    if (!set) {
        dlclose(handle);
        return false;
    }
    if constexpr (std::is_same_v<decltype(set(handler)), void>) {
        set(handler);
        return true;
    } else {
        return set(handler) == 0;
    }
}

struct Installed {
    bool alsa = Install<SetAlsaHandler>("libasound.so.2", "snd_lib_error_set_handler", &AlsaToLog);
    bool wayland = Install<SetWaylandHandler>("libwayland-client.so.0", "wl_log_set_handler_client", &WaylandToLog);
};

const Installed& Handlers()
{
    static const Installed installed;
    return installed;
}

} // namespace

void DriverMessages::SendToLog() { Handlers(); }
bool DriverMessages::AlsaLogs() { return Handlers().alsa; }
bool DriverMessages::WaylandLogs() { return Handlers().wayland; }

} // namespace engine
