/*
 * Drives the rotation tool and the touch area with injected mouse and touch input, then checks
 * what they turn or report. The rotation cases share a fixture that installs a camera port, puts a
 * collider on the click-ray layer and hands that object to the tool. Injected input is followed by
 * Frames so that the widgets get to see it. Expected angles come from speed times 0.02 s times the
 * number of frames, not from the distance dragged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/space/collider.h"
#include "ui/widgets/ui_rotation_tool.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

// Reports no main camera, so the camera field is all this port has to offer. PlayCameraAnim notes
// the name and runs the end callback before it returns, which lets a case check the callback
// without running a frame.
class SceneCamera : public UIPorts::CameraPort {
public:
    Handle<Camera> camera;
    std::vector<std::string> played;
    bool HasMainCamera() override { return false; }
    bool IsMainCameraEnabled() override { return false; }
    void SetMainCameraEnabled(bool) override {}
    bool HasCurrentCamera() override { return bool(camera); }
    Handle<Camera> MainUICameraRef() override { return camera; }
    std::shared_ptr<Texture> CameraTexture() override { return nullptr; }
    void PlayCameraAnim(const std::string &name, bool, Callback<void()> end) override {
        played.push_back(name);
        if (end) end();
    }
};

/// A camera ten units in front of a two-unit box on the click-ray layer; 24 screen pixels
/// a unit, the box at the screen's centre.
class UIRotationToolTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Layers::Define(9, "ClickRayObj");
        auto eye = Object::Create("SceneCamera");
        eye->transform()->position({0, 0, -10});
        auto camera = eye->AddComponent<Camera>();
        // At 24 pixels a unit the 240-pixel target shows ten units, and the two-unit box covers x
        // 136 to 184 and y 96 to 144 around the centre (160, 120).
        camera->orthographic = true;
        camera->targetTexture(std::make_shared<RenderTexture>(widgettest::kWidth, widgettest::kHeight));
        // The fixture keeps its own pointer to the port, so a case can read played after the tool
        // has called through it.
        scene = std::make_shared<SceneCamera>();
        scene->camera = camera;
        UIPorts::Ports ports;
        ports.camera = scene;
        UIPorts::Install(ports);

        model = Object::Create("Model");
        model->layer(9);
        model->AddComponent<BoxCollider>();
        auto obj = model->AddComponent<UIRotationObj>();
        // The object is both what is pressed and the part that turns, so Yaw can read the result
        // from the model itself.
        obj->rotationObjList = {model};
        tool = Object::Create("Panel")->AddComponent<UIRotationTool>();
        tool->SetUIRotationObj(model);
        tool->SetIsCanInputRotation(true);
    }
    void TearDown() override {
        // Input is set through static calls, so a button left down by one case would otherwise
        // reach the next.
        Input::ResetInputAxes();
        WidgetTest::TearDown();
    }
    /// Presses the left mouse button at from, moves by step a frame, releases.
    static void MouseDrag(Vec2 from, Vec2 step, int moves) {
        Input::InjectMouseMove(from);
        Input::InjectMouseButton(0, true);
        // The press gets a frame without movement, so moves is also the number of frames in which
        // the drag advances.
        Frames(1);
        for (int i = 1; i <= moves; ++i) {
            Input::InjectMouseMove(from + step * float(i));
            Frames(1);
        }
        Input::InjectMouseButton(0, false);
        Frames(1);
    }
    // Folds angles above 180 to negative ones: 358 reads as -2 and can be compared with a signed
    // limit.
    float Yaw() const {
        float y = model->transform()->eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }

    std::shared_ptr<SceneCamera> scene;
    Handle<Object> model;
    Handle<UIRotationTool> tool;
};

TEST_F(UIRotationToolTest, ADragOnTheObjectTurnsItAgainstTheDragSideOnly) {
    std::vector<std::string> events;
    // The delegates are named because RemoveListener is given the same objects as AddListener.
    // They refer to the local events, so they have to be removed before the case returns.
    const CustomEventSystem::EventManager::EventListenerDelegate down = [&events](const Value &) {
        events.emplace_back("down");
    };
    const CustomEventSystem::EventManager::EventListenerDelegate up = [&events](const Value &) {
        events.emplace_back("up");
    };
    CustomEventSystem::EventManager::AddListener(CustomEventSystem::EventConst::UI_ROTATION_INPUT_DOWN, down);
    CustomEventSystem::EventManager::AddListener(CustomEventSystem::EventConst::UI_ROTATION_INPUT_UP, up);
    MouseDrag({160, 120}, {10, 0}, 10);
    CustomEventSystem::EventManager::RemoveListener(CustomEventSystem::EventConst::UI_ROTATION_INPUT_DOWN,
                                                    down);
    CustomEventSystem::EventManager::RemoveListener(CustomEventSystem::EventConst::UI_ROTATION_INPUT_UP, up);
    EXPECT_NEAR(Yaw(), -2, 1e-3) << "10 degrees a second over ten frames of 0.02 s";
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    MouseDrag({160, 120}, {0, 10}, 5);
    EXPECT_NEAR(Yaw(), -2, 1e-3) << "a vertical drag does not turn it";

    MouseDrag({10, 10}, {-10, 0}, 5);
    EXPECT_NEAR(Yaw(), -2, 1e-3) << "a press beside the object starts no drag";

    // Dragging left turns the other way: five frames of 0.2 degrees bring -2 up to -1.
    MouseDrag({160, 120}, {-10, 0}, 5);
    EXPECT_NEAR(Yaw(), -1, 1e-3);
}

TEST_F(UIRotationToolTest, DraggingStopsAtTheLimits) {
    tool->SetRotationArea({-30, -60, 0}, {30, 60, 0});
    // At 1000 degrees a second a frame turns 20 degrees, so the limit of 60 is reached on the
    // third move and the seven after it must not pass it.
    tool->SetRotationSpeed(10, 1000);
    MouseDrag({160, 120}, {-5, 0}, 10);
    EXPECT_NEAR(Yaw(), 60, 1e-3);
}

TEST_F(UIRotationToolTest, ATargetTurnUnderATurnedParentEndsAndDraggingComesBack) {
    auto parent = Object::Create("Turned");
    parent->transform()->eulerAngles({0, 90, 0});
    // With false the local rotation is kept, so the model takes on its parent's 90 degrees in
    // world space. The target of 135 is then 45 degrees away, not 135.
    model->transform()->SetParent(parent->transform(), false);
    ASSERT_NEAR(Yaw(), 90, 1e-3);
    int updates = 0, ends = 0;
    tool->OnStartTargetMove(
        {0, 135, 0}, {}, [&updates] { ++updates; }, [&ends] { ++ends; });
    EXPECT_FALSE(tool->isCanInputRotation);
    // 45 degrees at 0.2 a frame take about 225 frames; the rest of the 300 would show an end
    // called twice.
    Frames(300);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(tool->isTargetMove);
    EXPECT_TRUE(tool->isCanInputRotation);
    EXPECT_NEAR(float(updates) * 0.02f * 10, 45, 1.0f) << "45 degrees at 10 a second";
    EXPECT_NEAR(model->transform()->eulerAngles().y, 135, 0.01f);
}

TEST_F(UIRotationToolTest, MissingPointsAnswerTheirMarkers) {
    EXPECT_EQ(tool->GetNowAngle(), (std::vector<float>{0, 0, 0})) << "no marked point";
    EXPECT_EQ(tool->GetNodeUIPosition(0), (std::vector<float>{10000, 0, 0}));
    EXPECT_EQ(tool->GetNodeUIPosition(1), (std::vector<float>{10000, 0, 0}));
    model->GetComponent<UIRotationObj>()->pivotList = {model};
    // The pivot's 270 degrees are answered as -90, in the signed form that the rotation limits
    // use.
    model->transform()->eulerAngles({0, 270, 0});
    EXPECT_NEAR(tool->GetNowAngle()[1], -90, 1e-3);
    // The pivot is still set and the model still stands at 270, so the zeros come from the empty
    // parts list alone.
    model->GetComponent<UIRotationObj>()->rotationObjList.clear();
    EXPECT_EQ(tool->GetNowAngle(), (std::vector<float>{0, 0, 0})) << "no parts to turn";
}

TEST_F(UIRotationToolTest, CameraAnimationsCallTheirFunctionAtTheEnd) {
    int called = 0;
    tool->PlayCameraAnim("zoom", [&called] { ++called; });
    EXPECT_EQ(scene->played, std::vector<std::string>{"zoom"});
    EXPECT_EQ(called, 1);
}

class UITouchInAreaTest : public widgettest::WidgetTest {};

TEST_F(UITouchInAreaTest, ReportsTouchesInsideInLocalPointsAndEveryRelease) {
    auto area = Child(root, "Area", {100, 100})->AddComponent<UITouchInArea>();
    std::vector<std::string> heard;
    area->OnTouchBegin = [&heard](Vec2 p) { heard.push_back("begin " + std::to_string(int(p.x))); };
    area->OnTouchMove = [&heard](Vec2 p) { heard.push_back("move " + std::to_string(int(p.x))); };
    area->OnTouchEnd = [&heard](Vec2 p) { heard.push_back("end " + std::to_string(int(p.x))); };
    Frames(1);
    // The area is 100 wide and high about the centre (160, 120), which puts its lower-left corner
    // at (110, 70) on the screen.
    EXPECT_EQ(area->areaMinPosition, Screen({-50, -50}));
    Input::InjectTouch(0, TouchPhase::Began, Screen({10, 0}));
    Frames(1);
    Input::InjectTouch(0, TouchPhase::Moved, Screen({11, 0}));  // Within 2 pixels.
    Frames(1);
    Input::InjectTouch(0, TouchPhase::Moved, Screen({30, 0}));
    Frames(1);
    // Local x 90 is beyond the half width of 50, yet the release is still reported, so a touch
    // that began inside gets its end.
    Input::InjectTouch(0, TouchPhase::Ended, Screen({90, 0}));  // Outside.
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"begin 10", "move 30", "end 90"}));
}

}  // namespace
