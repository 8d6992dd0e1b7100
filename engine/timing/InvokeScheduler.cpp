/*
 * Keeps a flat list of named calls and fires the due ones from Run. Cancelling only flags an
 * entry, so a call may cancel or add entries while Run walks the list by index; flagged entries
 * are erased at the end of that pass.
 */
#include "engine/timing/InvokeScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void InvokeScheduler::Add(Behaviour& owner, const std::string& name, double due, float repeatRate,
                          std::function<void()> call)
{
    entries.push_back({&owner, owner.lifeToken(), name, due, repeatRate, std::move(call)});
}

void InvokeScheduler::Cancel(const Behaviour& owner, const std::string& name)
{
    for (auto& e : entries)
        if (e.owner == &owner && e.name == name)
            e.cancelled = true;
}

void InvokeScheduler::CancelAll(const Behaviour& owner)
{
    for (auto& e : entries)
        if (e.owner == &owner)
            e.cancelled = true;
}

bool InvokeScheduler::IsInvoking(const Behaviour& owner, const std::string& name) const
{
    for (auto& e : entries)
        if (e.owner == &owner && e.name == name && !e.cancelled && e.token->alive)
            return true;
    return false;
}

void InvokeScheduler::Run(double now)
{
    // Entries added by a call lie past this count and wait for the next Run.
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].cancelled || !entries[i].token->alive) {
            entries[i].cancelled = true;
            continue;
        }
        if (now + timerSlack < entries[i].due)
            continue;
        // Counted from the old due time, so late passes add no drift: due 1.0 at rate 0.5 gives
        // 1.5, even when run at 1.2.
        if (entries[i].rate > 0.0f)
            entries[i].due += entries[i].rate;
        else
            entries[i].cancelled = true;
        // The call may add entries; copy what it needs first.
        auto call = entries[i].call;
        call();
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.cancelled; }),
                  entries.end());
}

} // namespace engine
