#include "engine/prefs/StoreSync.h"

#include <emscripten.h>

namespace engine {

// The page's start-up script defines Module.syncStore (it mounted the persistent folder).
void StoreSync::Committed()
{
    EM_ASM({
        if (Module.syncStore)
            Module.syncStore();
    });
}

} // namespace engine
