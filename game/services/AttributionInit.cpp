/*
 * Connects the attribution service with the key from the service settings, both at start and
 * whenever the application resumes. Connect can therefore run many times in one session, and the
 * key is read afresh each time.
 */
#include "game/services/AttributionInit.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/services/ServiceSettings.h"
#include "platform/AttributionService.h"
#include "platform/Services.h"

void AttributionInit::Awake()
{
    gameObject().engine().MoveToPersistentScene(gameObject());
}

void AttributionInit::Start()
{
    AttributionConnect();
}

void AttributionInit::OnApplicationPause(bool pauseStatus)
{
    if (!pauseStatus)
        AttributionConnect();
}

void AttributionInit::AttributionConnect()
{
    platform::Services::Of(gameObject().engine())
        .attribution()
        .Connect(ServiceSettings::Get(ServiceSettings::AttributionApiKey));
}
