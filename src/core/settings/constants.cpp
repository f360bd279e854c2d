/*
 * Supplies render layer numbers by name and classifies tasks into marker kinds. The layer getters
 * read one shared set of numbers, which Looked refreshes when the engine's layer revision changes.
 * The task classification is separate and consults the monster table only for dungeon conditions
 * with a parameter.
 */
#include "core/settings/constants.h"

#include "core/tables/data_list_manager.h"
#include "core/tables/number_text.h"
#include "engine/scene/layers.h"

namespace {

// Each member's initializer performs its lookup, so constructing a Layers reads the complete set
// of names.
struct Layers {
    int defaultLayer = eng::Layers::NameToLayer("Default");
    int ui = eng::Layers::NameToLayer("UI");
    int map = eng::Layers::NameToLayer("Map");
    int actor = eng::Layers::NameToLayer("Character");
    int tok = eng::Layers::NameToLayer("Tok");
    int actorEffect = eng::Layers::NameToLayer("CharacterEffect");
    int mapBg = eng::Layers::NameToLayer("Map_BG");
    int playerActor = eng::Layers::NameToLayer("PlayerActor");
    int hitBounds = eng::Layers::NameToLayer("HitBounds");
    int sceneEffect = eng::Layers::NameToLayer("SceneEffect");
    int formationGrid = eng::Layers::NameToLayer("FormationGrid");
    int airWall = eng::Layers::NameToLayer("AirWall");
    int clickRay = eng::Layers::NameToLayer("ClickRayObj");
};

// Looked up when the first layer is asked for, and again after the layer names changed.
const Layers &Looked() {
    static Layers layers;
    static int revision = eng::Layers::revision();
    if (revision != eng::Layers::revision()) {
        // Assigned in place, so the returned reference stays valid. Numbers that callers copied
        // earlier are not updated; ask the getter again after a layer change.
        layers = Layers();
        revision = eng::Layers::revision();
    }
    return layers;
}

}  // namespace

int CameraLayer::DEFAULT() { return Looked().defaultLayer; }
int CameraLayer::UI_LAYER() { return Looked().ui; }
int CameraLayer::MAP() { return Looked().map; }
int CameraLayer::ACTOR_LAYER() { return Looked().actor; }
int CameraLayer::TOK_LAYER() { return Looked().tok; }
int CameraLayer::ACTOR_EFFECT_LAYER() { return Looked().actorEffect; }
int CameraLayer::MAP_BG() { return Looked().mapBg; }
int CameraLayer::PLAYER_ACTOR() { return Looked().playerActor; }
int CameraLayer::HIT_BOUNDS() { return Looked().hitBounds; }
int CameraLayer::SCENE_EFFECT_LAYER() { return Looked().sceneEffect; }
int CameraLayer::FORMATION_GRID_LAYER() { return Looked().formationGrid; }
int CameraLayer::AIR_WALL_LAYER() { return Looked().airWall; }
int CameraLayer::CLICK_RAY_OBJ() { return Looked().clickRay; }

int MAKTaskType::GetMAKTaskType(int conditionType, const std::string &param) {
    switch (conditionType) {
        case GatherNotWayFinding:
        case ExpendItemGather:
        case ExpendItemGatherNotAuto:
            return HideChest;
        case GatherWayFinding:
            // Condition 4 with an empty parameter gives 3 (NormalTask), with some text 4
            // (HideChest).
            return param.empty() ? NormalTask : HideChest;
        case CompleteDungeon: {
            if (param.empty()) return EnemyDungeon;
            std::int32_t monster = 0;
            // Text that does not parse is looked up as monster 0, whatever the parser left in the
            // variable.
            if (!DataProperty::ParseInt32(param, monster)) monster = 0;
            auto row = DataProperty::DataListManager::Inst().GetData("MonsterConfig", monster);
            // An absent row counts as an ordinary enemy; BossDungeon needs a row whose IsBoss is
            // exactly 1.
            return row && row->GetInt("IsBoss") == 1 ? BossDungeon : EnemyDungeon;
        }
        default:
            return NormalTask;
    }
}
