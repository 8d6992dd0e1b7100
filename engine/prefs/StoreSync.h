#pragma once

namespace engine {

// Makes what was just committed under the store's folder last. On the desktop the file system keeps
// it already. In the browser the files live in memory until copied to the page's persistent storage:
// each call asks for a copy, and calls while one is under way are gathered into the next.
class StoreSync {
public:
    static void Committed();
};

} // namespace engine
