#pragma once
#include <type_traits>

namespace engine {

// std::bit_cast, which not every standard library we build with has yet; both compilers provide the
// built-in it is made of.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

} // namespace engine
