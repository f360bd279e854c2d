/*
 * Recognises a one-finger stroke through a fixed series of screen points and runs an action when
 * the finger lifts. Update passes the single touch to ProcessTouch, which tracks how far along the
 * path the stroke has come; the derived classes supply the points and the action. The log viewer's
 * action also stores a count in the preferences, and its two creators share one reporter object.
 */
#include "platform/debug/gesture_opener.h"

#include "platform/debug/log_viewer_reporter.h"

#include <cmath>

#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/scene/object.h"
#include "platform/debug/log_viewer_reporter.h"
#include "platform/ports.h"

namespace Brenic {

namespace {
/// Half-width and half-height of the box around each point, as fractions of the screen.
constexpr float kTolerance = 0.08f;
constexpr int kLogViewerStarts = 20;
}  // namespace

void GestureOpener::Update() {
    // With no finger or several, the frame is skipped and the progress made so far is kept.
    if (ReadTouchCount() != 1) return;
    if (auto msg = GetTouchMsg(0)) ProcessTouch(*msg);
}

std::optional<TouchMsg> GestureOpener::GetTouchMsg(int index) { return ReadTouchMsg(index); }

// Turns the fractions into pixels on the first press; later presses reuse them while isInit stays
// set. On a 1000 by 500 screen the point (0.9, 0.1) becomes (900, 50), with a box reaching 80
// pixels to either side and 40 up and down.
void GestureOpener::Build() {
    auto &screen = PlatformPorts::Installed().screen;
    float width = screen ? float(screen->screenWidth()) : 0;
    float height = screen ? float(screen->screenHeight()) : 0;
    openTouchPath.clear();
    for (const eng::Vec2 &f : PathFractions()) openTouchPath.emplace_back(f.x * width, f.y * height);
    checkArea = eng::Vec2(kTolerance * width, kTolerance * height);
    isInit = true;
}

bool GestureOpener::Near(const eng::Vec2 &point, const eng::Vec3 &touch) const {
    return std::fabs(point.x - touch.x) <= checkArea.x && std::fabs(point.y - touch.y) <= checkArea.y;
}

void GestureOpener::ProcessTouch(const TouchMsg &msg) {
    switch (msg.Type) {
        case TouchType::Down:
            if (!isInit) Build();
            if (!openTouchPath.empty() && Near(openTouchPath[0], msg.Position)) {
                isStartOpenCheck = true;
                // The press itself counts as point 0, so the next one to reach is 1.
                curCheckPathIndex = 1;
            }
            break;
        case TouchType::Move:
            // The bound is tested before the indexing because the index equals the path's size
            // once the last point is reached. A move advances by one point at most, and positions
            // between points do not reset the progress.
            if (isStartOpenCheck && curCheckPathIndex < int(openTouchPath.size()) &&
                Near(openTouchPath[std::size_t(curCheckPathIndex)], msg.Position))
                ++curCheckPathIndex;
            break;
        case TouchType::Up:
            // For a path of four points the index goes from 1 to 4 over three hits. The finger may
            // lift anywhere after that.
            if (isStartOpenCheck && curCheckPathIndex >= int(openTouchPath.size())) Open();
            isStartOpenCheck = false;
            curCheckPathIndex = 0;
            break;
        case TouchType::None:
            break;
    }
}

std::vector<eng::Vec2> DebugPanelInput::PathFractions() const {
    // A "Z" from the top left.
    return {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
}

void DebugPanelInput::Open() {
    BrenicLog::LogUtil::Debug("DebugPanelInput", "ProcessTouch", eng::Value("open log debug panel"));
    CustomEventSystem::EventManager::Dispatch("ON_OPEN_DEBUG_PANEL");
}

namespace LogViewer {

// The first corner is repeated at the end, so the stroke must return to it and the index has to
// reach 5.
std::vector<eng::Vec2> LogViewerInput::PathFractions() const {
    // A square from the bottom right, counter-clockwise through the corners.
    return {{0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
}

void LogViewerInput::Open() {
    BrenicLog::LogUtil::Debug("LogViewerInput", "ProcessTouch", eng::Value("open log viewer report"));
    // Saved before the creation, which takes one start off the count: 20 becomes 19. In the
    // reverse order the full 20 would be written back.
    LogViewerUtil::SaveLogViewEnable(true);
    LogViewerUtil::CreateLogViewerReport();
}

void LogViewerUtil::SaveLogViewEnable(bool enable) {
    eng::Preferences::Shared().SetInt("LogViewerEnable", enable ? kLogViewerStarts : 0);
}

void LogViewerUtil::CreateLogViewerReport() {
    // Both creators test the same object, so whichever succeeds first decides the mode and the
    // other then does nothing.
    if (logViewObj) return;
    auto &resources = PlatformPorts::Installed().resources;
    if (!resources) return;
    logViewObj = resources->CreatePersistentObject("LogView/Reporter", "LogView_Reporter");
    // A start is used up only when the object was really created.
    if (logViewObj) ReduceReportCount();
}

void LogViewerUtil::CreateErrorConsole() {
    if (logViewObj) return;
    auto &resources = PlatformPorts::Installed().resources;
    if (!resources) return;
    logViewObj = resources->CreatePersistentObject("LogView/Reporter", "LogView_Reporter");
    if (!logViewObj) return;
    // The error console takes nothing off the stored count; it only narrows the reporter to
    // errors.
    if (auto reporter = logViewObj->GetComponent<LogViewerReporter>()) reporter->errorsOnly = true;
}

void LogViewerUtil::ReduceReportCount() {
    auto &preferences = eng::Preferences::Shared();
    preferences.SetInt("LogViewerEnable", preferences.GetInt("LogViewerEnable", 0) - 1);
}

}  // namespace LogViewer
}  // namespace Brenic
