#pragma once
/// The hidden debug gestures: a single-finger stroke that passes through a fixed sequence
/// of screen points (fractions of the screen, with a box of tolerance around each) opens
/// the scripts' debug panel or the in-game log console. Frames with other than one touch
/// are ignored and leave the stroke as it was. The openers are components that read the
/// engine's input each frame: the touches on a phone, the left mouse button elsewhere.

#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"
#include "platform/debug/touch_msg.h"

namespace eng {
class Object;
}

namespace Brenic {

class GestureOpener : public eng::Behaviour {
public:
    bool isInit = false;
    std::vector<eng::Vec2> openTouchPath;
    eng::Vec2 checkArea;
    bool isStartOpenCheck = false;
    int curCheckPathIndex = 0;

    /// On a phone, the touch at index (none past the touch count); elsewhere the mouse
    /// button of that index at the mouse position.
    static std::optional<TouchMsg> GetTouchMsg(int index);
    void ProcessTouch(const TouchMsg &msg);

protected:
    /// Follows the frame's touch when there is exactly one.
    void Update() override;
    /// The sequence as fractions of the screen width and height.
    virtual std::vector<eng::Vec2> PathFractions() const = 0;
    virtual void Open() = 0;

private:
    void Build();
    bool Near(const eng::Vec2 &point, const eng::Vec3 &touch) const;
};

/// Raises "ON_OPEN_DEBUG_PANEL".
class REFLECTED DebugPanelInput : public GestureOpener {
protected:
    std::vector<eng::Vec2> PathFractions() const override;
    void Open() override;
};

namespace LogViewer {

/// Opens the log console and keeps it coming back on the next starts.
class REFLECTED LogViewerInput : public GestureOpener {
protected:
    std::vector<eng::Vec2> PathFractions() const override;
    void Open() override;
};

class REFLECTED LogViewerUtil {
public:
    /// The log console, once created.
    static inline eng::Handle<eng::Object> logViewObj;
    /// "LogViewerEnable" = 20 when true, 0 when false.
    static void SaveLogViewEnable(bool enable);
    static void CreateLogViewerReport();
    static void ReduceReportCount();
    /// The console in its errors-only form, hidden until the first error line; it does
    /// not count against "LogViewerEnable".
    HIDDEN static void CreateErrorConsole();
};

}  // namespace LogViewer
}  // namespace Brenic
