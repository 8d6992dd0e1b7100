/*
 * Logs a warning unless the current engine's set already holds that line; without an engine, every
 * call logs.
 */
#include "game/progress/OnceLog.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

void OnceLog::Warning(const std::string& line)
{
    if (engine::Engine* e = engine::Engine::Current())
        if (!e->GetOrAddSystem<OnceLog>().written.insert(line).second)
            return;
    engine::Debug::LogWarning(line);
}
