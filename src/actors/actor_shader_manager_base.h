#pragma once
/// What every character material controller shares with its preview variant: the personal
/// camera, the distance camera and the axis node whose matrices the character shader
/// family draws with, the bound renderers and the time of the controller's last refresh of
/// them. Effects drawn flat under a character read them to line up with it.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

namespace eng {
class Object;
class Renderer;
}  // namespace eng

class REFLECTED ActorShaderManagerBase : public eng::Behaviour {
public:
    /// Horizontal distance of the personal camera from the character, against the view.
    static inline float distanceAway = 11.38f;
    /// Height of the personal camera above the character in zone scenes.
    static inline float distanceUp = 2.7f;
    /// The same in dungeon maps and hunting-boss scenes.
    static inline float distanceUp_Fight = 0.7f;
    /// Whether preview renderers refresh their matrices every frame: the zone rig switches
    /// it on when it initialises, the battle rig off.
    static inline bool isUpdateRenderForward = true;
    /// Names of the character shader family start with it.
    static inline const std::string kCharacterShader = "K7CharacterShader";

    eng::Vec3 DistRotation{-21.7f, 49.55f, 0};  ///< Degrees.
    HIDDEN eng::Handle<eng::Camera> lookCamera;
    HIDDEN eng::Handle<eng::Transform> mRefNode;
    HIDDEN eng::Handle<eng::Transform> distT;        ///< "DistCameraParent".
    HIDDEN eng::Handle<eng::Transform> mAxis;        ///< "AxisTransform".
    HIDDEN eng::Handle<eng::Transform> mShadowAxis;  ///< "ShadowAxis".
    HIDDEN eng::Handle<eng::Camera> mDistCam;        ///< "DistCamera".
    HIDDEN eng::Handle<eng::Camera> mCam;            ///< "PersonalCamera".
    bool isNoShadow = false;
    HIDDEN eng::MaterialPropertyBlock materialBlock;
    bool isFirstRender = false;
    bool needUpdateRender = false;
    eng::Vec3 lastLookPosition{-1000, -1000, -1000};
    eng::Vec3 lastCameraForward{-1000, -1000, -1000};
    eng::Vec3 lastLocalScale;
    eng::Vec3 lastLossyScale;
    HIDDEN std::vector<eng::Handle<eng::Renderer>> renderers;
    HIDDEN std::vector<int> removeRenderList;
    /// The opacity fade of both variants: it blends from `curOpacity` to `destOpacity` over
    /// `fadeDuration` seconds of real time, `fadeStartTime` being the seconds run so far.
    float curOpacity = 1, destOpacity = 1;
    float fadeStartTime = 0, fadeDuration = 0;
    bool fadeUnscaleTime = false;

    PROPERTY eng::Handle<eng::Camera> Cam() const { return mCam; }
    PROPERTY eng::Handle<eng::Camera> DistCamera() const { return mDistCam; }
    PROPERTY eng::Handle<eng::Transform> Axis() const { return mAxis; }
    eng::Mat4 Cur2DCamVP() const { return cur_2d_cam_vp_; }
    void Cur2DCamVP(const eng::Mat4 &vp) { cur_2d_cam_vp_ = vp; }
    /// Monotonic clock seconds of the last refresh of the bound renderers; 0 before the first.
    double lastRenderUpdate() const { return last_render_update_; }
    void lastRenderUpdate(double seconds) { last_render_update_ = seconds; }
    HIDDEN std::vector<eng::Handle<eng::Renderer>> &GetRendererList() { return renderers; }
    /// Whether a fade runs (it runs to its end even when it started at its target).
    bool IsFading() const { return fading_; }

    /// Unbinds the first bound entry that is destroyed or whose object has that name.
    void RemoveRender(const std::string &renderName);
    /// "_OutLineWidth" on every renderer below obj, inactive ones included, bound or not;
    /// the colour is not used.
    void UpdateOutline(eng::Handle<eng::Object> obj, float outlineSize, const std::string &outlineColor);

protected:
    void Awake() override;

    /// "PersonalCamera" (disabled, orthographic 1, near 0, far 30) and "AxisTransform" at the
    /// component's position, its x scale from the aspect of sizeCamera, taken once.
    void SetupPersonalCamera(const eng::Handle<eng::Camera> &sizeCamera);
    /// "DistCameraParent" at (0.713, 3, 1.223), with its "DistCamera" at (0, 0, 1), disabled.
    void SetupDistCamera();
    /// Renderers below obj (inactive included) of the character shader family not bound yet.
    std::vector<eng::Handle<eng::Renderer>> UnboundFamilyRenderers(const eng::Handle<eng::Object> &obj) const;
    /// Places the personal camera over the character and stores its view-projection.
    void PlacePersonalCamera(eng::Vec3 p, float height);
    /// Stores a moved position, view direction or scale; true when something changed.
    bool TrackChanges(eng::Vec3 p, eng::Vec3 f);
    /// Writes the matrices of the last placement to every bound renderer; bodyShadow, when
    /// set, adds "_PosM_Body_Shadow".
    void WriteMatrices(const eng::Handle<eng::Transform> &bodyShadow);
    /// The bound renderer's own block, to change in place; null (index recorded) when the
    /// renderer is destroyed.
    eng::MaterialPropertyBlock *BoundBlock(std::size_t index);
    /// Drops the recorded destroyed renderers, highest index first, each once.
    void CleanRemoved();
    /// The yaw of the camera whose rotation turns the distance camera's parent.
    void TurnDistParent(float yawDegrees);
    /// One step of an opacity fade from `from` to `to`: it runs to t = 1 (also for a zero
    /// duration) and then gives the exact target. True when the fade has ended.
    static bool StepFade(float &elapsed, float delta, float duration, float from, float to, float &value);
    /// Starts a fade to `opacity` from the opacity shown now, so that a fade interrupting
    /// another one does not jump back to the older fade's start.
    void StartFade(float duration, float opacity, bool useUnscaleTime);
    /// One frame of the fade: the opacity to show, or none while no fade runs. The frame
    /// that gives the target ends the fade.
    std::optional<float> FadeFrame(float unscaledDelta);
    /// Ends any fade where it stands, at `opacity`.
    void SettleOpacity(float opacity);

    /// The opacity the variant last wrote to its renderers.
    float shownOpacity_ = 1;

private:
    bool fading_ = false;
    eng::Mat4 cur_2d_cam_vp_ = eng::Mat4::identity();
    double last_render_update_ = 0;
};
