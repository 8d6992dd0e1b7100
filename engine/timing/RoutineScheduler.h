#pragma once
#include "engine/timing/Routine.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;

// Keeps the running routines of every behaviour and resumes them at their phase of the frame.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour& owner);
    void Clear();
    // After the behaviours' Update: scaled and real-time waits, frames and conditions.
    void RunFramePhase() { Run(false); }
    // After each physics step: the routines waiting for it.
    void RunFixedPhase() { Run(true); }
    int runningCount() const;
    bool IsRunning(RoutineHandle handle) const;

private:
    struct Entry {
        std::uint64_t id;
        const Behaviour* owner;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    void Run(bool fixedPhase);
    void Compact();
    std::vector<Entry> entries;
    // How many entries each owner has: a scene's worth of behaviours going, most with no routine, each
    // asks StopAll, and the answer for those is found without looking over every entry.
    std::unordered_map<const Behaviour*, int> entriesOf;
    std::uint64_t nextId = 1;
    int depth = 0;
};

} // namespace engine
