/*
 * Checks the calls that reach objects by text: messages posted to an object's name, timed calls of
 * a method's name, and components added or looked up by class name. The tests create objects, let
 * Frames advance the engine where a call is queued, and then read what the component recorded or
 * what LogCapture caught. The log matters because a failed call by name is reported there and does
 * not throw into the test.
 */
#include <gtest/gtest.h>

#include "engine/scene/transform.h"
#include "engine_fixture.h"
#include "scene_fixtures.h"
#include "support/test_env.h"

namespace {

using enginetest::EngineTest;
using scenefixture::Greeter;

using CallsByName = EngineTest;

TEST_F(CallsByName, PostedMessagesArriveInTheNextFrame) {
    support::LogCapture log;
    auto greeter = eng::Object::Create("SDK")->AddComponent<Greeter>();
    eng::Object::PostMessage("SDK", "Greet", "{\"code\":10}");
    eng::Object::PostMessage("Nobody", "Greet", "lost");
    // Posting only queues the message, so nothing is heard before a frame runs.
    EXPECT_EQ(greeter->heard, "");
    Frames(1);
    EXPECT_EQ(greeter->heard, "{\"code\":10};");
    EXPECT_TRUE(log.Contains("'Nobody': no such active object"));
    eng::Object::PostMessage("SDK", "Fail", "x");
    Frames(1);
    EXPECT_TRUE(log.Contains("message Fail of scenefixture::Greeter on 'SDK'"));
    EXPECT_TRUE(log.Contains("greeter failed: x"));
    EXPECT_FALSE(log.Contains("found no receiver"));
}

TEST_F(CallsByName, DelayedCallsByMethodName) {
    support::LogCapture log;
    auto greeter = eng::Object::Create("g")->AddComponent<Greeter>();
    greeter->Invoke("Tick", 0.02f);
    // Two pending calls of one method are both kept, hence two ticks.
    greeter->Invoke("Tick", 0.02f);
    greeter->Invoke("Missing", 0.02f);
    Frames(2);
    EXPECT_EQ(greeter->ticks, 2);
    EXPECT_TRUE(log.Contains("no method Missing"));
    // With frames of 0.02 s, calls fall due at 0, 0.04 and 0.08 s, so five frames add three ticks
    // to the earlier two.
    greeter->InvokeRepeating("Tick", 0, 0.04f);
    Frames(5);
    greeter->CancelInvoke();
    Frames(5);
    EXPECT_EQ(greeter->ticks, 5);
}

TEST_F(CallsByName, ComponentsByRegisteredClassName) {
    auto object = eng::Object::Create("o");
    auto added = object->AddComponent("scenefixture.LoudGreeter");
    ASSERT_TRUE(added);
    EXPECT_TRUE(added.As<scenefixture::LoudGreeter>());
    EXPECT_EQ(object->GetComponent("Greeter"), added);  // a derived class counts
    EXPECT_EQ(object->GetComponent("eng.Transform"), eng::Handle<eng::Component>(object->transform()));
    EXPECT_FALSE(object->GetComponent("NoSuchThing"));
    auto child = eng::Object::Create("child", object);
    EXPECT_EQ(child->GetComponentInParent("Greeter"), added);
    EXPECT_EQ(object->GetComponentInChildren("LoudGreeter"), added);
    // The search goes down from child, so the greeter on its parent is not found.
    EXPECT_FALSE(child->GetComponentInChildren("Greeter"));
    support::LogCapture log;
    EXPECT_FALSE(object->AddComponent("NoSuchThing"));
    EXPECT_TRUE(log.Contains("NoSuchThing"));
}

}  // namespace
