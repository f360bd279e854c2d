#pragma once
/// A blob shadow: a flat textured quad that follows a character on the ground, sized from
/// the bounds of the character's skinned meshes and shrunk as the character rises. It
/// follows and re-measures at intervals from the table "GameClientConfig" rather than
/// every frame, and freezes while the game runs slower than full time.

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"
#include "engine/scene/behaviour.h"

namespace eng {
class MeshRenderer;
class Renderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace eng
class Actor;

/// How a blob shadow follows its character.
enum class REFLECTED WorkMode : std::int32_t { Barrack = 1, Town = 2, Dungeon = 3 };

class REFLECTED ActorShadow : public eng::Behaviour {
public:
    float refreshTime = -1;      ///< Seconds between size recomputations; below 0: from the table.
    float refreshMoveTime = -1;  ///< Seconds between follow steps; below 0: from the table.
    float maxHeight = 10;        ///< Height above 0.8 at which the shadow has shrunk to nothing.
    float scaleStartTime = 0;
    bool scaleAnimStart = false;
    std::shared_ptr<eng::Texture> tex;
    ::WorkMode workMode = ::WorkMode::Dungeon;
    HIDDEN eng::Handle<eng::Transform> m_pelvis;
    HIDDEN eng::Handle<eng::Renderer> m_render;
    HIDDEN eng::Handle<eng::MeshRenderer> meshRender;
    float lastTime = 0, lastMoveTime = 0;
    int depth = 0;  ///< Render queue of the shadow's material.
    float mulScale = 1;
    float heightScale = 1;
    eng::Vec3 destScale;
    eng::Vec3 tempScale;
    HIDDEN eng::Handle<eng::Transform> targetTra;
    HIDDEN std::vector<eng::Handle<eng::SkinnedMeshRenderer>> mSkinnedMeshRenderers;
    /// The minimum and maximum corners of the last size recomputation.
    eng::Vec3 aMin, aMax;

    /// Binds the shadow to a character; in Barrack mode a bound shadow keeps its node.
    HIDDEN void SetWorkInfo(eng::Handle<Actor> actor, ::WorkMode mode);
    void EnableShadow();
    void DisableShadow();
    void EnabledRender();
    static float saturate(float n) { return saturate(n, 0, 1); }
    static float saturate(float n, float min, float max) { return n < min ? min : (n > max ? max : n); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    void SetBounds();
    void ScaleStep();
    bool measured_ = false;  ///< A size was measured from living meshes at least once.
};
