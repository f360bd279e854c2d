#pragma once
/// The scene controller of the world. It keeps the record of the current scene (which
/// configuration rows describe it), the scene's walkable grid with the path search over
/// it, the cache of loaded scenes kept hidden for a quick return, the set-up of a map's
/// root after loading, the switching between the zone map and the camp map or a backdrop
/// scene shown in its place, the ground height and walk queries, and the shadow, colour,
/// camera and effect controllers of whichever map is shown.
/// Built from: scene record, walkable grid and path search; scene cache, map switching
/// and map queries.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/vec2.h"
#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/space/jump_point_search.h"
#include "engine/space/ray.h"
#include "engine/space/walkable_grid.h"
#include "engine/time/routine.h"

#include "engine/space/collider.h"

namespace eng {
class Object;
}  // namespace eng
namespace DataProperty {
class Data;
}
class ActorShadowCtrl;
class MapCameraConfig;
class MapColorController;
class MapEffectController;
class SetTopCamera;
class UISceneController;

class REFLECTED MapManager : public core::Singleton<MapManager> {
public:
    /// Map roots are named this prefix followed by the scene name.
    static constexpr const char *kSceneRootPrefix = "mapPrefab_";
    /// Scene names holding this marker (any case) are battle maps, unloaded first.
    static constexpr const char *kFightMarker = "_fight_";

    // ---- The scene record and the grid ----
    /// The path finder bound to the current grid; absent until the first grid is loaded.
    HIDDEN std::unique_ptr<eng::JumpPointSearch> jpParam;
    std::int32_t sceneId = 0;
    bool isLastDungeonMap = false;
    std::string mapName;
    std::string curSceneName;
    std::int32_t sceneType = 0;
    bool isDungeonMap = false;
    HIDDEN std::shared_ptr<DataProperty::Data> mapData;
    HIDDEN std::shared_ptr<DataProperty::Data> sceneData;
    HIDDEN eng::WalkableGrid grid;
    /// Two cells per world unit.
    bool isHighPrecision = false;

    // ---- The map shown ----
    std::string sceneRootName = kSceneRootPrefix;
    eng::Handle<eng::Object> curMapRoot;
    HIDDEN eng::Handle<ActorShadowCtrl> actorShadowCtrl;
    HIDDEN eng::Handle<MapColorController> mapColorCtrl;
    HIDDEN eng::Handle<MapCameraConfig> mapCameraConfig;
    HIDDEN eng::Handle<ActorShadowCtrl> actorShadowCtrlUIScene;
    HIDDEN eng::Handle<MapColorController> mapColorCtrlUIScene;
    /// The backdrop scene shown; none while the zone map is.
    std::optional<std::string> curUISceneName;
    HIDDEN eng::Handle<MapEffectController> mapEffectController;
    /// Scratch ray of the ground queries; straight down.
    eng::Ray viewRay{eng::Vec3(0, 1, 0), eng::Vec3(0, -1, 0)};
    /// The ground collider: the map root's first child on the layer "Tok".
    eng::Handle<eng::MeshCollider> meshCollider;
    HIDDEN eng::Handle<SetTopCamera> setTopCamera;
    /// Loaded scenes kept hidden for reuse, oldest first.
    std::vector<std::string> sceneCacheList;
    std::int32_t maxCacheScene = 3;

    std::int32_t SceneId() const { return sceneId; }
    HIDDEN eng::Handle<MapColorController> MapColorCtrl() const { return mapColorCtrl; }

    void InitAwake() override;

    // ---- Scene record ----
    void LoadScene(std::int32_t id);
    void LoadDungeon(std::int32_t id);
    std::int32_t GetMapType() const { return sceneType; }
    bool IsDungeonMap() const { return isDungeonMap; }
    bool CheckLastSceneIsDungeon() const { return isLastDungeonMap; }
    /// Scene types 3, 4, 7, 8 and 9.
    bool IsHuntingBossScene() const;
    /// "Type" of the current id's row in the table of the previous map's kind; -1 without.
    std::int32_t GetLastMapType() const;

    // ---- Grid and path search ----
    /// Replaces the grid with the one of the current map row's grid file.
    void LoadMapGrid();
    /// Corner points from `from` to `to`, both ends exact; one point means no move, and no
    /// queue at all before the first grid.
    std::optional<std::vector<CommonUtility::Vec2>> GetPath(const CommonUtility::Vec2 &from,
                                                            const CommonUtility::Vec2 &to);
    HIDDEN eng::GridCell Vec2ToGridPos(const CommonUtility::Vec2 &source) const;
    /// Indices of jump points that a straight line from the anchor makes unnecessary.
    HIDDEN std::vector<std::int32_t> CheckDirect(std::int32_t startIndex,
                                                 const std::vector<eng::GridCell> &resultPath);
    HIDDEN bool IsDirect(eng::GridCell startPos, eng::GridCell endPos) const;
    HIDDEN static bool IntersectionGrid(eng::GridCell line, std::int32_t x, std::int32_t y);
    bool IsWalkableAt(std::int32_t x, std::int32_t y, bool useBig) const;
    bool IsWalkable(eng::Vec3 hitPoint);
    /// True when the point is not above the ground collider.
    bool CheckIsOutSide(eng::Vec3 pos);

    // ---- Scene cache ----
    void SavedCurrentScene();
    bool IsSavedScene(const std::string &sceneName) const;
    bool UseCachedScene(const std::string &sceneName);
    void ClearCacheScene() { sceneCacheList.clear(); }
    void SetCurMapDisabled();

    // ---- Map root set-up ----
    void OnEnterZone();
    void InitMapEditorNode();
    void SetMeshCollider(eng::Handle<eng::MeshCollider> collider) { meshCollider = collider; }

    // ---- Switching ----
    void SwitchToCampMap();
    void SwitchToZoneMap();
    void SwitchToUIScene(const std::string &sceneName, float playerPosX, float playerPosY);
    void SwitchToZoneFromUIScene(const std::string &sceneName);
    void LeaveCurUIScene();
    HIDDEN void LoadUISceneAsync(const std::string &sceneName,
                                 std::function<void(eng::Handle<UISceneController>)> callback);

    // ---- Queries ----
    /// The ground point under (x, z), or the point itself off the ground.
    eng::Vec3 GetViewPosition(eng::Vec3 cPos);
    std::optional<std::string> GetCurSceneName() const;
    std::optional<std::string> GetCurZoneName() const;
    std::optional<std::string> GetCurZoneBGM() const;
    HIDDEN eng::Handle<ActorShadowCtrl> GetActorShadowCtrl() const;
    HIDDEN eng::Handle<MapColorController> GetMapColorController() const;
    eng::Vec4 GetActorShadowDir() const;
    eng::Color GetActorShadowColor() const;
    void SetMapColor(eng::Color color, float effectOpacity, float changeTime);
    void SetMapGroundVisible(bool isVisible);
    /// A sub-map (camp map or backdrop scene) is shown instead of the zone map.
    bool IsInUIScene() const;
    void RefreshCameraConfig();

    // ---- Map effects and camera ----
    void ShowMapEffect(const std::string &key, bool isHideCurEffect);
    void ShowMapDefaultEffect();
    void HideMapEffect(const std::string &key);
    void ShowEnergyTowerTransition();
    void ResetCameraLayer();
    void MoveToTarget(float x, float y) { (void)x, (void)y; }

private:
    /// Reads the scene and map rows into the record; shared by LoadScene and LoadDungeon.
    void LoadSceneRecord(std::int32_t id, bool dungeon);
    /// The cell of a ground point (x, world z), ties to even; none outside 16 bits.
    std::optional<eng::GridCell> CellOf(float x, float z) const;
    /// The world centre of a cell on the ground.
    CommonUtility::Vec2 CellCentre(eng::GridCell cell) const;
    eng::Routine ShowTowerTransitionDelay();
};
