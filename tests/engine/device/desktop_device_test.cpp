#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/error.h"
#include "engine/device/desktop_device.h"
#include "support/test_env.h"

namespace {

// Results and answers are keyed by "Class.method". An answer's text may be a JSON object or a
// string, and both reach the receiver as text. The init answer gives no "frames" and comes on the
// first Poll, the login answer on the third.
constexpr const char *kSettings = R"({
  "device": {
    "results": { "Sdk.getChannelId": "7", "Info.cores": 8, "Info.emulator": false },
    "answers": {
      "Sdk.init": [ { "object": "Bridge", "method": "OnResult", "text": { "code": 0 } } ],
      "Sdk.login": [ { "object": "Bridge", "method": "OnResult", "text": "{\"code\":10}", "frames": 3 } ]
    },
    "values": { "eventKey": "k3y!" }
  }
})";

// Attach hands the device a lambda that holds this object's address, so a Received must stay in
// place for as long as the device may still deliver.
struct Received {
    std::vector<eng::DeviceMessage> messages;
    void Attach(eng::Device &device) {
        device.SetReceiver([this](const eng::DeviceMessage &m) { messages.push_back(m); });
    }
};

TEST(DesktopDevice, AnswersCallsFromSettingsAndRecordsThem) {
    auto device = eng::DesktopDevice::FromSettingsText(kSettings, "test.json");
    EXPECT_EQ(device->CallStatic("Sdk", "getChannelId", {}).AsText(), "7");
    EXPECT_EQ(device->CallStatic("Info", "cores", {}).AsInt(), 8);
    // The fallback is true, so only a stored false passes; a missing result would read as true.
    EXPECT_FALSE(device->CallStatic("Info", "emulator", {}).AsBool(true));
    EXPECT_TRUE(device->CallStatic("Info", "unknown", {eng::Value(1)}).is_null());
    EXPECT_EQ(device->Setting("eventKey").value_or(""), "k3y!");
    EXPECT_FALSE(device->Setting("missing"));

    auto calls = device->CallsOf("Info", "unknown");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0).AsInt(), 1);
    // Three configured calls and the unknown one make four; reading a setting is not recorded as a
    // call.
    EXPECT_EQ(device->calls().size(), 4u);
}

TEST(DesktopDevice, DeliversAnswersLaterInCallOrder) {
    auto device = eng::DesktopDevice::FromSettingsText(kSettings, "test.json");
    Received received;
    received.Attach(*device);
    // login is called first but due later, so the messages come by due frame: init on Poll 1,
    // nothing on Poll 2, login on Poll 3.
    device->CallStatic("Sdk", "login", {});
    device->CallStatic("Sdk", "init", {});
    EXPECT_TRUE(received.messages.empty()) << "an answer never arrives inside the call";

    device->Poll();
    ASSERT_EQ(received.messages.size(), 1u);
    EXPECT_EQ(received.messages[0].object, "Bridge");
    EXPECT_EQ(received.messages[0].method, "OnResult");
    EXPECT_EQ(received.messages[0].text, R"({"code":0})");

    device->Poll();
    EXPECT_EQ(received.messages.size(), 1u);
    device->Poll();
    ASSERT_EQ(received.messages.size(), 2u);
    EXPECT_EQ(received.messages[1].text, R"({"code":10})");
    EXPECT_EQ(device->pending(), 0u);
}

TEST(DesktopDevice, AnswerThatCallsAgainIsDeliveredOnALaterPoll) {
    eng::DesktopDevice device;
    device.SetAnswers("Sdk", "ping", {{{"Bridge", "Pong", "x"}, 1}});
    int pongs = 0;
    device.SetReceiver([&](const eng::DeviceMessage &) {
        ++pongs;
        // This call queues a new answer while Poll is delivering. If the same Poll took it up, the
        // receiver would call again without end.
        device.CallStatic("Sdk", "ping", {});
    });
    device.CallStatic("Sdk", "ping", {});
    device.Poll();
    EXPECT_EQ(pongs, 1);
    device.Poll();
    EXPECT_EQ(pongs, 2);
}

TEST(DesktopDevice, ScriptedResultsReplaceSettings) {
    auto device = eng::DesktopDevice::FromSettingsText(kSettings, "test.json");
    device->SetResult("Sdk", "getChannelId", eng::Value("12"));
    EXPECT_EQ(device->CallStatic("Sdk", "getChannelId", {}).AsText(), "12");
    Received received;
    received.Attach(*device);
    device->Send({"Bridge", "OnResult", "unasked"});
    device->Poll();
    ASSERT_EQ(received.messages.size(), 1u);
    EXPECT_EQ(received.messages[0].text, "unasked");
}

TEST(DesktopDevice, MalformedSettingsNameTheFile) {
    // In turn: cut-off JSON, a root that is no object, a "device" that is a number, and an answer
    // without object and method.
    const char *bad[] = {"{", "[]", R"({"device": 3})",
                         R"({"device": {"answers": {"A.b": [{"text": "x"}]}}})"};
    for (const char *text : bad) {
        try {
            eng::DesktopDevice::FromSettingsText(text, "deploy.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const eng::Error &e) {
            EXPECT_NE(std::string(e.what()).find("deploy.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(eng::DesktopDevice::FromSettingsFile(support::DataDir() / "none.json"), eng::Error);
}

TEST(DesktopDevice, ReadsASettingsFile) {
    auto path = support::DataDir() / "settings.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is read.
    std::ofstream(path) << kSettings;
    auto device = eng::DesktopDevice::FromSettingsFile(path);
    EXPECT_EQ(device->CallStatic("Sdk", "getChannelId", {}).AsText(), "7");
}

TEST(Device, DefaultIsAnEmptyDesktopDevice) {
    EXPECT_TRUE(eng::GetDevice().CallStatic("Any", "thing", {}).is_null());
    // The default has to be read before this line, which replaces the device for the whole
    // process.
    eng::SetDevice(eng::DesktopDevice::FromSettingsText(kSettings, "t"));
    EXPECT_EQ(eng::GetDevice().CallStatic("Sdk", "getChannelId", {}).AsText(), "7");
}

}  // namespace
