/*
 * Records shows, keeps a set of ready ads and raises ad events on demand. A full-screen ad goes
 * from Loaded, which marks it ready, through ShowAd, which uses it up, to Displayed, Rewarded and
 * Hidden, each fired by a separate call. Banner and MRec take their load, click and revenue events
 * from ViewEvents, other formats from Events. No order is enforced, so the caller drives the
 * sequence it wants.
 */
#include "platform/ScriptedAdsNetwork.h"

#include <algorithm>

namespace platform {

namespace {

AdInfo Info(AdFormat format, const std::string& id)
{
    AdInfo info;
    info.adUnitIdentifier = id;
    info.format = format;
    info.networkName = "Scripted";
    return info;
}

bool IsView(AdFormat format) { return format == AdFormat::Banner || format == AdFormat::MRec; }

} // namespace

bool ScriptedAdsNetwork::IsAdReady(AdFormat format, const std::string& id)
{
    return ready.count({format, id}) > 0;
}

void ScriptedAdsNetwork::ShowAd(AdFormat format, const std::string& id)
{
    // Recorded even when no ad is ready, and no event follows: the outcome comes from a separate
    // call such as Displayed or DisplayFailed.
    calls.push_back({"show", format, id});
    ready.erase({format, id});
}

int ScriptedAdsNetwork::Count(const std::string& what, AdFormat format) const
{
    // The unit id is ignored, so one show each of two units in the same format counts as 2.
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what && c.format == format; }));
}

void ScriptedAdsNetwork::SetReady(AdFormat format, const std::string& id, bool isReady)
{
    // Changes readiness without raising a load event, unlike Loaded.
    if (isReady)
        ready.insert({format, id});
    else
        ready.erase({format, id});
}

void ScriptedAdsNetwork::FinishInitialization()
{
    // Set before the event, so handlers already find the flag true.
    initialized = true;
    OnSdkInitializedEvent.Invoke();
}

void ScriptedAdsNetwork::Loaded(AdFormat format, const std::string& id)
{
    if (IsView(format)) {
        ViewEvents(format).OnAdLoadedEvent.Invoke(id, Info(format, id));
        return;
    }
    // Marked ready before the event, so a handler can show the ad at once. Views return above and
    // never enter the set here.
    ready.insert({format, id});
    Events(format).OnAdLoadedEvent.Invoke(id, Info(format, id));
}

void ScriptedAdsNetwork::LoadFailed(AdFormat format, const std::string& id, AdErrorCode code)
{
    // Readiness is left alone: an ad loaded earlier stays ready after a failed load.
    if (IsView(format))
        ViewEvents(format).OnAdLoadFailedEvent.Invoke(id, AdErrorInfo{code, "scripted"});
    else
        Events(format).OnAdLoadFailedEvent.Invoke(id, AdErrorInfo{code, "scripted"});
}

void ScriptedAdsNetwork::DisplayFailed(AdFormat format, const std::string& id, AdErrorCode code)
{
    Events(format).OnAdDisplayFailedEvent.Invoke(id, AdErrorInfo{code, "scripted"}, Info(format, id));
}

void ScriptedAdsNetwork::Displayed(AdFormat format, const std::string& id)
{
    Events(format).OnAdDisplayedEvent.Invoke(id, Info(format, id));
}

void ScriptedAdsNetwork::Clicked(AdFormat format, const std::string& id)
{
    if (IsView(format))
        ViewEvents(format).OnAdClickedEvent.Invoke(id, Info(format, id));
    else
        Events(format).OnAdClickedEvent.Invoke(id, Info(format, id));
}

void ScriptedAdsNetwork::Hidden(AdFormat format, const std::string& id)
{
    Events(format).OnAdHiddenEvent.Invoke(id, Info(format, id));
}

void ScriptedAdsNetwork::Rewarded(AdFormat format, const std::string& id)
{
    // The reward is the same on each call, and nothing checks that the ad was displayed first.
    Events(format).OnAdReceivedRewardEvent.Invoke(id, AdReward{"reward", 1}, Info(format, id));
}

void ScriptedAdsNetwork::RevenuePaid(AdFormat format, const std::string& id)
{
    if (IsView(format))
        ViewEvents(format).OnAdRevenuePaidEvent.Invoke(id, Info(format, id));
    else
        Events(format).OnAdRevenuePaidEvent.Invoke(id, Info(format, id));
}

} // namespace platform
