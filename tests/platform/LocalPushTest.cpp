/*
 * Runs the permission dialog of LocalPush inside a real engine, answering it with simulated
 * pointer input instead of calling the handler directly. Tap finds a button by name through Find,
 * then sends a press and a release at its screen centre. The test repeats the whole flow for each
 * answer and reads the results from the collected callbacks and the captured log.
 */
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "platform/LocalPush.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class LocalPushTest : public testing::Test {
protected:
    LocalPushTest() { engine::Debug::SetConsoleEnabled(false); }
    ~LocalPushTest() override { engine::Debug::SetConsoleEnabled(true); }

    // Depth-first search that tests the object itself before its children, so with duplicate names
    // the first in child order wins; null when nothing matches.
    static engine::GameObject* Find(engine::Transform& t, const std::string& name)
    {
        if (t.gameObject().name == name)
            return &t.gameObject();
        for (int i = 0; i < t.childCount(); ++i)
            if (engine::GameObject* found = Find(*t.GetChild(i), name))
                return found;
        return nullptr;
    }

    // A failed ASSERT leaves only this helper, not the calling test. Press and release each get
    // their own frame, so the UI handles them one after the other.
    void Tap(const char* buttonName)
    {
        engine::GameObject* dialog = pushService->dialog();
        ASSERT_NE(dialog, nullptr);
        engine::GameObject* button = Find(dialog->transform(), buttonName);
        ASSERT_NE(button, nullptr);
        engine::Vector2 at;
        ASSERT_TRUE(engine::UiSystem::Of(engine).ScreenCenter(*button, at));
        engine.input().QueueEvent({engine::PointerEvent::Type::Down, at});
        engine.Frame(1.0 / 60.0);
        engine.input().QueueEvent({engine::PointerEvent::Type::Up, at});
        engine.Frame(1.0 / 60.0);
    }

    // Declared before pushService so that it is destroyed after it.
    engine::Engine engine;
    std::unique_ptr<platform::LocalPush> pushService;
};

TEST_F(LocalPushTest, TheAnswerInTheDialogReachesTheHandlerAndIsRememberedForTheRun)
{
    for (const char* button : {"Allow", "DontAllow"}) {
        // A new service for each button, so the answer remembered in the first pass can't decide
        // the second.
        pushService = std::make_unique<platform::LocalPush>();
        platform::LocalPush& push = *pushService;
        std::vector<bool> answers;
        engine::LogCapture log;
        push.Initialize({"0123abcd-4567-89ab-cdef-0123456789ab", {}, false, false});
        EXPECT_EQ(push.dialog(), nullptr) << "no prompt of its own when told so";
        push.PromptForPushNotifications([&](bool accepted) { answers.push_back(accepted); });
        engine.Frame(1.0 / 60.0);
        Tap(button);
        const bool allowed = std::string(button) == "Allow";
        EXPECT_EQ(answers, std::vector<bool>{allowed}) << button;
        EXPECT_EQ(push.dialog(), nullptr);
        // No frame runs between this call and the check, so the handler has to be called before
        // the prompt call returns.
        push.PromptForPushNotifications([&](bool accepted) { answers.push_back(accepted); });
        EXPECT_EQ(answers, (std::vector<bool>{allowed, allowed})) << "asked again: answered at once";
        push.Receive({"n1", "Daily chest", "Your chest is ready", ""});
        EXPECT_EQ(log.Contains("Push notification as a system notification"), false) << "in-app alert by default";
        // After DontAllow the message must be logged as dropped; after Allow that text must be
        // absent.
        EXPECT_EQ(log.Contains("dropped (not allowed)"), !allowed);
        for (const auto& line : log.lines())
            EXPECT_EQ(line.find("0123abcd-4567-89ab-cdef-0123456789ab"), std::string::npos) << line;
    }
}

} // namespace
