/*
 * Checks how the analytics, attribution and push components behave at start-up, using scripted
 * platform services that record the calls they get. A test sets the settings, reachability or
 * scripted result first, then adds the component to a new game object, because the first frame
 * already acts on them. Game time moves only through the frame helpers, while the analytics
 * dependency check ends on a thread of its own. The analytics tests therefore run one frame to
 * start the check, block until it has finished, and run further frames so the main thread can act
 * on the result.
 */
#include "ServiceFixture.h"

#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "game/services/AnalyticsInit.h"
#include "game/services/AttributionInit.h"
#include "game/services/PushInitialize.h"
#include "platform/AttributionService.h"
#include "platform/ScriptedAnalytics.h"
#include "platform/ScriptedPush.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::DependencyStatus;
using platform::NetworkReachability;
using servicetest::ServiceFixture;

class ServiceStartupTest : public ServiceFixture {
protected:
    // Each raw pointer is taken before the move, which empties the unique_ptr. The service set
    // owns the objects from then on, so the pointers are for looking only and are never deleted
    // here.
    ServiceStartupTest()
    {
        auto a = std::make_unique<platform::ScriptedAnalytics>();
        analytics = a.get();
        services().SetAnalytics(std::move(a));
        auto p = std::make_unique<platform::ScriptedPush>();
        push = p.get();
        services().SetPush(std::move(p));
        auto t = std::make_unique<platform::ScriptedAttribution>();
        attribution = t.get();
        services().SetAttribution(std::move(t));
    }

    AnalyticsInit& MakeAnalytics()
    {
        return engine.CreateGameObject("Analytics").AddComponent<AnalyticsInit>();
    }

    platform::ScriptedAnalytics* analytics = nullptr;
    platform::ScriptedPush* push = nullptr;
    platform::ScriptedAttribution* attribution = nullptr;
};

TEST_F(ServiceStartupTest, WithANetworkAnalyticsStartsAndOpensTheAppOneSecondLater)
{
    for (auto how : {NetworkReachability::ReachableViaLocalAreaNetwork, NetworkReachability::ReachableViaCarrierDataNetwork}) {
        // Both passes share one recorder. Without this, the first pass's app_open would break the
        // zero count below, and indexes 0 and 1 would show old calls.
        analytics->calls.clear();
        reachability->value = how;
        AnalyticsInit& init = MakeAnalytics();
        engine::LogCapture log;
        Frames(1);
        analytics->WaitForCheck();
        Frames(1); // the frame takes up the finished check
        // Stops the test here if fewer than two calls came, since the next lines index entries 0
        // and 1.
        ASSERT_GE(analytics->calls.size(), 2u);
        EXPECT_EQ(analytics->calls[0].what, "collection");
        EXPECT_EQ(analytics->calls[0].name, "on");
        EXPECT_EQ(analytics->calls[1].what, "property");
        EXPECT_EQ(analytics->calls[1].name, "sign_up_method");
        EXPECT_EQ(analytics->calls[1].parameters[0].value, "Android");
        EXPECT_EQ(analytics->Count("app_open"), 0);
        const float started = engine::Time::time();
        // The 2 s limit ends the loop if app_open never comes; the elapsed time is then about 2
        // and fails the check for 1 s give or take one frame.
        while (analytics->Count("app_open") == 0 && engine::Time::time() - started < 2.0f)
            Frames(1);
        EXPECT_NEAR(engine::Time::time() - started, 1.0f, 1.0f / 60.0f + 1e-3f);
        EXPECT_TRUE(log.Contains("Analytics started successfully"));
        // Two more seconds at 60 frames a second, to show that app_open is not repeated.
        Frames(120);
        EXPECT_EQ(analytics->Count("app_open"), 1);
        engine.Destroy(init.gameObject());
        Frames(1);
    }
}

TEST_F(ServiceStartupTest, WithoutANetworkAtStartThereIsNoAppOpenEvenWhenItComesBack)
{
    reachability->value = NetworkReachability::NotReachable;
    MakeAnalytics();
    Frames(2);
    reachability->value = NetworkReachability::ReachableViaLocalAreaNetwork;
    Seconds(5.0);
    // Zero checks shows that the dependency check was never even begun, which an empty call list
    // alone would not tell from a failed one.
    EXPECT_EQ(analytics->checks, 0);
    EXPECT_EQ(analytics->Count("app_open"), 0);
    EXPECT_TRUE(analytics->calls.empty());
}

TEST_F(ServiceStartupTest, AFailedDependencyCheckLogsItsStatusAndLeavesAnalyticsOff)
{
    analytics->status = DependencyStatus::UnavailableMissing;
    MakeAnalytics();
    engine::LogCapture log;
    Frames(1);
    analytics->WaitForCheck();
    // Well past the one-second delay before app_open, so a late call would be recorded by now.
    Seconds(3.0);
    EXPECT_TRUE(log.Contains("Could not resolve all analytics dependencies: UnavailableMissing"));
    EXPECT_TRUE(analytics->calls.empty());
}

TEST_F(ServiceStartupTest, TheCheckFinishesOnAWorkerAndEverythingAfterItRunsOnTheMainThread)
{
    const std::thread::id main = std::this_thread::get_id();
    std::mutex m;
    std::vector<std::thread::id> logThreads;
    // The hook runs on whichever thread logs, hence the lock around the vector. It captures locals
    // by reference, so it must be removed before they go out of scope.
    const int hook = engine::Debug::AddCaptureHook([&](std::string_view) {
        std::lock_guard<std::mutex> lock(m);
        logThreads.push_back(std::this_thread::get_id());
    });
    MakeAnalytics();
    Frames(1);
    analytics->WaitForCheck();
    Seconds(2.0);
    // Removed ahead of the assertions, so an early return cannot leave the hook pointing at dead
    // locals, and the list can then be read without the lock.
    engine::Debug::RemoveCaptureHook(hook);

    EXPECT_NE(analytics->checkThread, main) << "the check reports from a thread of its own";
    // A default id stands for no thread. It also differs from the main thread's, so the line above
    // would pass even if no check had run.
    EXPECT_NE(analytics->checkThread, std::thread::id());
    // Collection, sign-up property and app_open.
    ASSERT_EQ(analytics->calls.size(), 3u);
    for (const auto& call : analytics->calls)
        EXPECT_EQ(call.thread, main) << call.what << " " << call.name;
    ASSERT_FALSE(logThreads.empty());
    for (auto id : logThreads)
        EXPECT_EQ(id, main);
}

TEST_F(ServiceStartupTest, HeadlessTheCheckIsTakenUpAtAFixedGameTimeHoweverLongItTakes)
{
    services().headless = true;
    for (double checkSeconds : {0.0, 0.3}) {
        SCOPED_TRACE(checkSeconds);
        analytics->calls.clear();
        analytics->checkSeconds = checkSeconds;
        AnalyticsInit& init = MakeAnalytics();
        Frames(1); // the check starts
        const double started = engine::Time::time();
        if (checkSeconds == 0.0)
            analytics->WaitForCheck(); // done long before its time: it still waits for it
        while (analytics->calls.empty() && engine::Time::time() - started < 1.0)
            Frames(1);
        EXPECT_NEAR(engine::Time::time() - started, AnalyticsInit::kHeadlessCheckSeconds, 1.0 / 60.0 + 1e-3);
        ASSERT_FALSE(analytics->calls.empty());
        EXPECT_EQ(analytics->calls[0].what, "collection");
        // Longer than the one-second delay, counted from the take-up, so app_open has been sent
        // once.
        Seconds(1.5);
        EXPECT_EQ(analytics->Count("app_open"), 1);
        engine.Destroy(init.gameObject());
        Frames(1);
    }
}

TEST_F(ServiceStartupTest, TheVersionFromTheSettingsReachesTheLogEscaped)
{
    // Holds a real escape character and a real line break; the expected text below has them
    // spelled out as backslash sequences.
    engine.settings().SetString("app.version", "2.1\x1b[31m\nError: forged");
    engine::LogCapture log;
    MakeAnalytics();
    Frames(1);
    analytics->WaitForCheck();
    Frames(1);
    ASSERT_TRUE(log.Contains("Analytics started successfully (version 2.1\\x1b[31m\\nError: forged)"));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find_first_of("\x1b\n"), std::string::npos) << line;
}

TEST_F(ServiceStartupTest, AnalyticsAndAttributionSurviveSceneLoads)
{
    AnalyticsInit& a = MakeAnalytics();
    AttributionInit& t = engine.CreateGameObject("Attribution").AddComponent<AttributionInit>();
    // No scene is loaded here: belonging to the persistent scene stands for surviving a load. No
    // frame has run either, so the move must be done by the time the component is added.
    EXPECT_EQ(a.gameObject().scene(), &engine.scenes().persistentScene());
    EXPECT_EQ(t.gameObject().scene(), &engine.scenes().persistentScene());
}

TEST_F(ServiceStartupTest, ThreePauseAndResumeCyclesConnectFourTimesWithTheConfiguredKey)
{
    engine.settings().SetString("attribution.apiKey", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    engine.CreateGameObject("Attribution").AddComponent<AttributionInit>();
    Frames(1);
    EXPECT_EQ(attribution->keys.size(), 1u);
    for (int i = 0; i < 3; ++i) {
        engine.SetApplicationPaused(true);
        // One connection from the start plus one per finished resume: 1, 2 and 3 as i goes from 0
        // to 2, and 4 after the last resume.
        EXPECT_EQ(attribution->keys.size(), static_cast<size_t>(1 + i)) << "pausing connects nothing";
        Frames(1);
        engine.SetApplicationPaused(false);
        Frames(1);
    }
    ASSERT_EQ(attribution->keys.size(), 4u);
    for (const auto& key : attribution->keys)
        EXPECT_EQ(key, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST_F(ServiceStartupTest, PushIsSetUpWithoutItsOwnPromptAndAsksOnceWithTheAnswerHandler)
{
    engine.settings().SetString("push.appId", "0123abcd-4567-89ab-cdef-0123456789ab");
    auto& object = engine.CreateGameObject("Push");
    object.AddComponent<PushInitialize>();
    Frames(1);
    EXPECT_TRUE(push->initialized);
    EXPECT_EQ(push->setup.appId, "0123abcd-4567-89ab-cdef-0123456789ab");
    EXPECT_FALSE(push->setup.autoPrompt);
    EXPECT_FALSE(push->setup.inAppLaunchUrl);
    EXPECT_TRUE(static_cast<bool>(push->setup.onNotificationOpened));
    EXPECT_EQ(push->inFocus, platform::PushInFocusDisplay::Notification);
    // With the service's automatic prompt off, this single prompt is the one the component asks
    // for itself.
    EXPECT_EQ(push->prompts, 1);
    push->Answer(true);
    push->Receive({"n1", "Daily chest", "Your chest is ready", ""});
    push->Open("n1");
    // The scene that asked may be gone when the player answers.
    engine.Destroy(object);
    Frames(1);
    // No expectation follows: the handlers outlive the object that registered them, and the test
    // passes if these calls return normally after it was destroyed.
    push->Answer(false);
    push->Open("n1");
}

} // namespace
