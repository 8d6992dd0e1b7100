// Put before every C++ source of the browser build: the pieces of C++20 the game uses that the
// browser toolchain's standard library (libc++ 14) does not have yet, made of what it has, so that the
// same sources build for both targets. Each piece steps aside once the library has its own.
#pragma once
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
namespace std {
namespace compat_detail {
// The shortest "%g" text that reads back as the same value, as std::to_chars gives.
template <class T>
to_chars_result ShortestChars(char* first, char* last, T value)
{
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (isnan(value) || static_cast<T>(strtod(buffer, nullptr)) == value)
            break;
    }
    const size_t size = strlen(buffer);
    if (static_cast<size_t>(last - first) < size)
        return {last, errc::value_too_large};
    memcpy(first, buffer, size);
    return {first + size, errc()};
}
// The whole of from_chars' general form: no leading space or plus sign, no hexadecimal prefix.
template <class T>
from_chars_result ParseChars(const char* first, const char* last, T& value)
{
    if (first == last || *first == '+' || isspace(static_cast<unsigned char>(*first)))
        return {first, errc::invalid_argument};
    string text(first, last);
    if (text.find_first_of("xX") != string::npos)
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, errc()};
}
} // namespace compat_detail
inline to_chars_result to_chars(char* first, char* last, float value)
{
    return compat_detail::ShortestChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value)
{
    return compat_detail::ShortestChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general)
{
    return compat_detail::ParseChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general)
{
    return compat_detail::ParseChars(first, last, value);
}
} // namespace std
#endif
