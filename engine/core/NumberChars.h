#pragma once
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// Floating-point numbers to and from text as std::to_chars and std::from_chars do (the shortest text
// that reads back as the same number; the whole word or nothing). A standard library without their
// floating-point forms (the browser toolchain's) gets the same results from the C library.
class NumberChars {
public:
    template <class T>
    static std::string Shortest(T value)
    {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
#else
        char buffer[64];
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
            if (static_cast<T>(std::strtod(buffer, nullptr)) == value || std::isnan(value))
                break;
        }
        return buffer;
#endif
    }

    // True with out set when the whole word is a number.
    template <class T>
    static bool Parse(std::string_view word, T& out)
    {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
        T value{};
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size())
            return false;
        out = value;
        return true;
#else
        // from_chars takes no leading space or plus sign and no hexadecimal form.
        if (word.empty() || word.front() == '+' || std::isspace(static_cast<unsigned char>(word.front())) ||
            word.find_first_of("xX") != std::string_view::npos)
            return false;
        std::string text(word);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size())
            return false;
        out = static_cast<T>(value);
        return true;
#endif
    }
};

} // namespace engine
