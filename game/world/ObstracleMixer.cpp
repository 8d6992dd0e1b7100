/*
 * Deactivates the object of each Aligner beneath it; total is set to their number, while loaded
 * grows by it.
 */
#include "game/world/ObstracleMixer.h"

#include "engine/core/GameObject.h"
#include "game/world/Aligner.h"

void ObstracleMixer::Start()
{
    const auto aligners = gameObject().GetComponentsInChildren<Aligner>();
    total = static_cast<std::int32_t>(aligners.size());
    for (Aligner* aligner : aligners)
        aligner->gameObject().SetActive(false);
    loaded += total;
}
