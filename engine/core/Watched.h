#pragma once
#include <atomic>
#include <cstdint>

namespace engine {

// How many times any watched field anywhere has been written. A reader that saw the same count at its
// last look knows that no watched field changed since.
inline std::atomic<std::uint64_t> watchedWrites{0};

// A public field that reads as its value and counts every write. The physics step polls the fields of
// hundreds of colliders (layer, trigger, box size and centre); it looks at them only after a write.
template <class T>
class Watched {
public:
    constexpr Watched() = default;
    constexpr Watched(const T& v) : value(v) {}
    Watched(const Watched&) = default; // a new field: nothing that was looked at has changed
    Watched& operator=(const Watched& other) { return *this = other.value; }
    Watched& operator=(const T& v)
    {
        value = v;
        watchedWrites.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }

    operator const T&() const { return value; }
    const T& get() const { return value; }
    const T* operator->() const { return &value; }

    friend bool operator==(const Watched& a, const T& b) { return a.value == b; }
    friend bool operator==(const T& a, const Watched& b) { return a == b.value; }

private:
    T value{};
};

} // namespace engine
