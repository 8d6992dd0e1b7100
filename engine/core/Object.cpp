/*
 * Marks the shared life token dead when an object is destroyed, and aborts when an empty handle is
 * dereferenced.
 */
#include "engine/core/Object.h"

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"

#include <cstdlib>
#include <string>

namespace engine {

Object::~Object() { token->alive = false; }

void FailEmptyRef(const char* typeName)
{
    Debug::LogError(std::string("use of an empty reference to ") + typeName);
    std::abort();
}

} // namespace engine
