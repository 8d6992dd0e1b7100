/*
 * Pairs a raw pointer with the life token of its object, so a handle can tell that the object is
 * gone without touching its memory. Access goes through get(), and dereferencing an empty handle
 * ends the program in FailEmptyRef.
 */
#pragma once
#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace engine {

[[noreturn]] void FailEmptyRef(const char* typeName);

// A handle to an object or component: reads as empty once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // The cast needs T to be complete and derived from Object where this is instantiated.
    Ref(T* p) : ptr(p), token(p ? static_cast<const Object*>(p)->lifeToken() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : ptr(o.get()), token(o.get() ? o.token : nullptr)
    {
    }

    // The token is shared and outlives the object, so the flag can still be read after
    // destruction.
    T* get() const { return token && token->alive ? ptr : nullptr; }
    T* operator->() const
    {
        T* p = get();
        if (!p)
            FailEmptyRef(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    // Handles to two different destroyed objects compare equal, as both read as null.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void Reset()
    {
        ptr = nullptr;
        token.reset();
    }

private:
    template <class U>
    friend class Ref;
    T* ptr = nullptr;
    std::shared_ptr<LifeToken> token;
};

} // namespace engine
