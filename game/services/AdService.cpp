#include "game/services/AdService.h"

engine::Ref<AdService> AdService::instance;

void AdService::Awake()
{
    if (!instance)
        instance = this;
}

// Loading waits for the advertising network stand-in.
void AdService::LoadInterstitial() {}
