/*
 * Owns the coroutine frames of started routines and steps them in the frame phase or the fixed
 * phase. Start runs a routine to its first wait, and Run takes it on from there. Stopping only
 * flags an entry; while `depth` shows that routines are being run, Stop and StopAll leave the
 * removal to a later Compact.
 */
#include "engine/timing/RoutineScheduler.h"

#include "engine/core/Behaviour.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine)
{
    Routine::Handle h = routine.release();
    // An empty routine gets the zero handle and no entry.
    if (!h)
        return {};
    std::uint64_t id = nextId++;
    entries.push_back({id, &owner, h});
    ++entriesOf[&owner];
    // Run to the first wait inside the start call.
    size_t index = entries.size() - 1;
    entries[index].running = true;
    ++depth;
    h.resume();
    --depth;
    // The vector may have grown while the routine ran.
    auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    it->running = false;
    if (h.done() || it->stopped) {
        it->stopped = true;
        if (depth == 0)
            Compact();
        return h.done() ? RoutineHandle{} : RoutineHandle{id};
    }
    return {id};
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    for (auto& e : entries)
        if (e.id == handle.id)
            e.stopped = true;
    if (depth == 0)
        Compact();
}

void RoutineScheduler::StopAll(const Behaviour& owner)
{
    if (!entriesOf.contains(&owner))
        return;
    bool any = false;
    for (auto& e : entries)
        if (e.owner == &owner) {
            e.stopped = true;
            any = true;
        }
    if (any && depth == 0)
        Compact();
}

void RoutineScheduler::Clear()
{
    for (auto& e : entries)
        e.stopped = true;
    depth = 0;
    Compact();
}

int RoutineScheduler::runningCount() const
{
    int n = 0;
    for (auto& e : entries)
        if (!e.stopped)
            ++n;
    return n;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
    for (auto& e : entries)
        if (e.id == handle.id && !e.stopped)
            return true;
    return false;
}

void RoutineScheduler::Run(bool fixedPhase)
{
    ++depth;
    // Routines started during this pass lie past this count; Start has already run them to their
    // first wait.
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].stopped)
            continue;
        Routine::Handle h = entries[i].handle;
        entries[i].running = true;
        bool finished = Routine::Step(h, fixedPhase);
        // Looked up again by index, because the step may have started routines and so moved the
        // vector's storage.
        entries[i].running = false;
        if (finished)
            entries[i].stopped = true;
    }
    --depth;
    if (depth == 0)
        Compact();
}

void RoutineScheduler::Compact()
{
    // Frames are destroyed only here, never while one of them runs.
    std::vector<Routine::Handle> dead;
    auto it = std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) {
        if (e.stopped && !e.running) {
            dead.push_back(e.handle);
            // The owner's count falls with each removed entry and its key goes at zero, which is
            // what lets StopAll return early.
            if (auto owned = entriesOf.find(e.owner); owned != entriesOf.end() && --owned->second == 0)
                entriesOf.erase(owned);
            return true;
        }
        return false;
    });
    // The list is settled before frames are destroyed, because destroying one runs the destructors
    // of its locals, which may reach this scheduler.
    entries.erase(it, entries.end());
    for (auto h : dead)
        h.destroy();
}

} // namespace engine
