#pragma once
/// Small shared vocabularies: colours, render layers, panel names, battle constants, the
/// footstep sound and the kinds of task markers.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"

class REFLECTED COLOR {
public:
    static inline eng::Color WHITE_COLOR{1, 1, 1, 1};
    static inline eng::Color HIT_COLOR{255 / 255.0f, 105 / 255.0f, 105 / 255.0f, 1};
    static inline eng::Color PLAYER_HP_COLOR{151 / 255.0f, 210 / 255.0f, 192 / 255.0f, 1};
    static inline eng::Color MONSTER_HP_COLOR{255 / 255.0f, 135 / 255.0f, 46 / 255.0f, 1};
    static inline eng::Color PARTNER_HP_COLOR{109 / 255.0f, 158 / 255.0f, 232 / 255.0f, 1};
};

/// Render layer numbers, looked up by name in the engine's layers when first asked for and
/// again once the names changed (-1 for a name the engine does not define).
class CameraLayer {
public:
    static int DEFAULT();
    static int UI_LAYER();
    static int MAP();
    static int ACTOR_LAYER();
    static int TOK_LAYER();
    static int ACTOR_EFFECT_LAYER();
    static int MAP_BG();
    static int PLAYER_ACTOR();
    static int HIT_BOUNDS();
    static int SCENE_EFFECT_LAYER();
    static int FORMATION_GRID_LAYER();
    static int AIR_WALL_LAYER();
    static int CLICK_RAY_OBJ();
};

class REFLECTED UIPanelName {
public:
    static constexpr std::string_view PANEL_NAME = "Panel_Name";
    static constexpr std::string_view PANEL_LOGIN = "Panel_Login";
    static constexpr std::string_view PANEL_LOADING = "Panel_Loading";
    static constexpr std::string_view PANEL_JOYSTICK = "Panel_Joystick";
    static constexpr std::string_view PANEL_WAIT = "Panel_Wait";
    static constexpr std::string_view PANEL_SELECT_CHARACTER = "Panel_SelectCharacter";
    static constexpr std::string_view PANEL_ENTER_ZONE = "Panel_EnterZone";
    static constexpr std::string_view PANEL_COLLECTION = "Panel_Collection";
    static constexpr std::string_view PANEL_ITEMTIPS = "Panel_ItemTips";
    static constexpr std::string_view PANEL_SKILLTIP = "Panel_SkillTip";
    static constexpr std::string_view PANEL_IPAD_MASK = "Panel_IPadMask";
    static constexpr std::string_view PANEL_PLOT_UI = "Panel_PlotUI";
    static constexpr std::string_view PANEL_DEFENSEEXERCISESINVITE = "Panel_DefenseExercisesInvite";
    static constexpr std::string_view PANEL_EFFECTTRANSITION = "Panel_EffectTransition";
    static constexpr std::string_view PANEL_COMMON_SCREEN_EFFECT = "Panel_CommonScreenEffect";
    static constexpr std::string_view PANEL_PLAYERTRANSITION = "Panel_PlayerTransition";
    static constexpr std::string_view PANEL_TIPSWINDOW = "Panel_TipsWindow";
};

class BattleConst {
public:
    static constexpr float HERO_CHARGE_SPEED = 25.0f;
    /// Seconds.
    static constexpr float ACTOR_HIT_TIME = 0.2f;
    static constexpr int DEFENSE_SKILL_BUFF_ID = 1;
    static constexpr int PLAYER_NORMAL_ID = -1;
};

class CommonSoundConst {
public:
    /// The local player's footsteps.
    static constexpr std::string_view PLAYER_ACTOR_WALK = "Player_Actor_Walk";
};

/// The kind of a task marker, from the task's condition type and parameter.
class MAKTaskType {
public:
    static constexpr int BossDungeon = 1;
    static constexpr int EnemyDungeon = 2;
    static constexpr int NormalTask = 3;
    static constexpr int HideChest = 4;

    /// Condition types of the task tables that decide the kind.
    static constexpr int GatherNotWayFinding = 3;
    static constexpr int GatherWayFinding = 4;
    static constexpr int CompleteDungeon = 5;
    static constexpr int ExpendItemGather = 77;
    static constexpr int ExpendItemGatherNotAuto = 81;

    static int GetMAKTaskType(int conditionType, const std::string &param);
};
