#pragma once
/// What every character material controller shares with its preview variant: the personal
/// camera, the distance camera and the axis node whose matrices the character shader
/// family draws with, and the time of the controller's last refresh of its renderers.
/// Effects drawn flat under a character read them to line up with it.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

class REFLECTED ActorShaderManagerBase : public eng::Behaviour {
public:
    HIDDEN eng::Handle<eng::Transform> mAxis;  ///< "AxisTransform".
    HIDDEN eng::Handle<eng::Camera> mDistCam;  ///< "DistCamera".
    HIDDEN eng::Handle<eng::Camera> mCam;      ///< "PersonalCamera".
    /// Whether character renderers refresh their forward matrices each frame: the zone
    /// rig switches it on when it binds a target, the battle rig off.
    static inline bool isUpdateRenderForward = false;

    eng::Handle<eng::Camera> Cam() const { return mCam; }
    eng::Handle<eng::Camera> DistCamera() const { return mDistCam; }
    eng::Handle<eng::Transform> Axis() const { return mAxis; }
    /// Monotonic clock seconds of the last refresh of the bound renderers; 0 before the first.
    double lastRenderUpdate() const { return last_render_update_; }
    void lastRenderUpdate(double seconds) { last_render_update_ = seconds; }

private:
    double last_render_update_ = 0;
};
