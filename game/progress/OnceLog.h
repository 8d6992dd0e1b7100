#pragma once
#include "engine/core/EngineSystem.h"

#include <string>
#include <unordered_set>

// Warnings about what the store holds: the same value is read again at every scene that uses it, and the
// same line every time says nothing new. A line goes to the log once in a run of the running engine.
class OnceLog final : public engine::EngineSystem {
public:
    static void Warning(const std::string& line);

private:
    std::unordered_set<std::string> written;
};
