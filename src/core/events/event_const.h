/*
 * Gives the names under which the event bus keeps its listeners, as compile-time strings, together
 * with a table that lists them for registration. A caller passes a constant to EventManager, which
 * finds the listeners by the full text, so sender and listener meet when both use the same text.
 * EventManager::Init walks kAll from front to back and numbers the entries as it goes. The order
 * of the table therefore matters as much as the texts do, and both have to stay in step with the
 * declarations here.
 */
#pragma once
/// The event names of the bus. Every constant holds its own name; its position in `kAll`
/// is the event id by which the scripts name it.

#include <array>
#include <string_view>

#include "engine/core/reflect_marks.h"

namespace CustomEventSystem {

// The constants are static constexpr members and so implicitly inline: they need no definition
// elsewhere. kAll is only declared here and needs exactly one definition in a source file. Adding
// a name therefore takes a constant here, an entry at the same place in kAll and a larger array
// size. The views point at string literals, which last as long as the program, so they can be kept
// without copying.
class REFLECTED EventConst {
public:
    // Position 0 in the table. A constant inserted ahead of others moves each later one up by one:
    // with a new name placed before this one, ON_APPLICATION_PLAY would go from 1 to 2, and a
    // script still using 1 would reach ON_APPLICATION_PAUSE instead.
    static constexpr std::string_view ON_APPLICATION_PAUSE = "ON_APPLICATION_PAUSE";
    static constexpr std::string_view ON_APPLICATION_PLAY = "ON_APPLICATION_PLAY";
    static constexpr std::string_view ON_APPLICATION_QUIT = "ON_APPLICATION_QUIT";
    static constexpr std::string_view ON_NOTCH_MASK = "ON_NOTCH_MASK";
    static constexpr std::string_view ON_KEY_DOWN_ESCAPE = "ON_KEY_DOWN_ESCAPE";
    static constexpr std::string_view CHANGE_SELECT_CHARACTER = "CHANGE_SELECT_CHARACTER";
    static constexpr std::string_view CHANGE_CREATE_CHARACTER = "CHANGE_CREATE_CHARACTER";
    static constexpr std::string_view ON_ENTER_ZONE = "ON_ENTER_ZONE";
    static constexpr std::string_view ON_OPEN_DEBUG_PANEL = "ON_OPEN_DEBUG_PANEL";
    static constexpr std::string_view CHECK_SHOW_PC_LIMIT = "CHECK_SHOW_PC_LIMIT";
    // Position 10, a single entry although it takes two lines; SET_GAME_ENTRY_STATE follows at 11.
    static constexpr std::string_view SET_GUILDCOLLECTION_MAIN_UI_ACTIVE =
        "SET_GUILDCOLLECTION_MAIN_UI_ACTIVE";
    static constexpr std::string_view SET_GAME_ENTRY_STATE = "SET_GAME_ENTRY_STATE";
    static constexpr std::string_view LOGIN_CHECK_RES = "LOGIN_CHECK_RES";
    // The text is the key, letter for letter. Code that writes this name out as a string has to
    // match it exactly, or its dispatch finds no entry and returns without an error.
    static constexpr std::string_view REFRESH_IN_GAME_RES_STAET = "REFRESH_IN_GAME_RES_STAET";
    static constexpr std::string_view ON_SDK_LOGIN_SUCCESS = "ON_SDK_LOGIN_SUCCESS";
    static constexpr std::string_view ON_SDK_USER_ACTION_EXTEND = "ON_SDK_USER_ACTION_EXTEND";
    static constexpr std::string_view ON_BIND_ACCOUNT_SUCCESS = "ON_BIND_ACCOUNT_SUCCESS";
    // This text is also the tail of SCENE_CAMERA_RESOLUTION_REFRESH, but the bus compares whole
    // names, so dispatching one does not call the listeners of the other.
    static constexpr std::string_view CAMERA_RESOLUTION_REFRESH = "CAMERA_RESOLUTION_REFRESH";
    static constexpr std::string_view SCENE_CAMERA_RESOLUTION_REFRESH = "SCENE_CAMERA_RESOLUTION_REFRESH";
    static constexpr std::string_view ON_BARRACK_SELECT_ROLE = "ON_BARRACK_SELECT_ROLE";
    // The bus keeps no record of past events. A listener added after a dispatch is not called for
    // it, so it has to be registered beforehand.
    static constexpr std::string_view ON_ACCOUNT_LOGIN_SUCCESS = "ON_ACCOUNT_LOGIN_SUCCESS";
    static constexpr std::string_view REQ_HEART_BEAT = "REQ_HEART_BEAT";
    static constexpr std::string_view REQ_SERVER_TIME = "REQ_SERVER_TIME";
    static constexpr std::string_view START_GUIDE = "START_GUIDE";
    // As with the other names, a dispatch carries one eng::Value, so several pieces of data have
    // to travel packed into it, and a listener must allow for null before reading it.
    static constexpr std::string_view SET_GUIDE_PARAM = "SET_GUIDE_PARAM";
    static constexpr std::string_view START_INIT_GAME = "START_INIT_GAME";
    static constexpr std::string_view VIDEO_LOADING_FINISH = "VIDEO_LOADING_FINISH";
    static constexpr std::string_view REFRESH_SERVER_PING = "REFRESH_SERVER_PING";
    static constexpr std::string_view ON_BATTERY_STATE_CHANGE = "ON_BATTERY_STATE_CHANGE";
    static constexpr std::string_view OPEN_UI = "OPEN_UI";
    static constexpr std::string_view CLOSE_UI = "CLOSE_UI";
    // A dispatch reaches the listeners of this one name. Those of CLOSE_UI are not called along
    // with it, so code that has to react to both registers under both.
    static constexpr std::string_view CLOSE_ALL_UI = "CLOSE_ALL_UI";
    static constexpr std::string_view CLOSE_HIDE_PANEL = "CLOSE_HIDE_PANEL";
    static constexpr std::string_view FLOATING_TIPS = "FLOATING_TIPS";
    static constexpr std::string_view DISCONNECT_TIPS = "DISCONNECT_TIPS";
    static constexpr std::string_view RECONNECT_SUCCESS = "RECONNECT_SUCCESS";
    static constexpr std::string_view ON_CHANGE_MAIN_UI_POS = "ON_CHANGE_MAIN_UI_POS";
    static constexpr std::string_view UI_FORMATION_HERO_UPDATE = "UI_FORMATION_HERO_UPDATE";
    // Removal goes by name as well: a callback registered here and under
    // UI_FORMATION_HERO_MOVE_END has to be removed from each, or from both at once through
    // EventManager::RemoveListenersOf with its owner.
    static constexpr std::string_view UI_FORMATION_HERO_MOVE = "UI_FORMATION_HERO_MOVE";
    static constexpr std::string_view UI_FORMATION_HERO_MOVE_END = "UI_FORMATION_HERO_MOVE_END";
    static constexpr std::string_view SET_CAMP_MAIN_UI_STATE = "SET_CAMP_MAIN_UI_STATE";
    static constexpr std::string_view PLAYER_CHECK_ANIM_END = "PLAYER_CHECK_ANIM_END";
    static constexpr std::string_view SHOW_PLAYER_CHECK_TIPS = "SHOW_PLAYER_CHECK_TIPS";
    static constexpr std::string_view SHOW_TASK_DIALOG_BTN = "SHOW_TASK_DIALOG_BTN";
    static constexpr std::string_view SET_PLOT_DIALOG = "SET_PLOT_DIALOG";
    static constexpr std::string_view ON_PLOT_STOP = "ON_PLOT_STOP";
    static constexpr std::string_view STOP_DIALOG = "STOP_DIALOG";
    static constexpr std::string_view ON_PLOT_DIALOG_END = "ON_PLOT_DIALOG_END";
    static constexpr std::string_view PLOT_BLACK_SCENE = "PLOT_BLACK_SCENE";
    static constexpr std::string_view PLOT_BLACK_SCENE_GLITCH = "PLOT_BLACK_SCENE_GLITCH";
    static constexpr std::string_view PLOT_TRANSITION_END = "PLOT_TRANSITION_END";
    static constexpr std::string_view PLOT_SHOW_WARNING_MASK = "PLOT_SHOW_WARNING_MASK";
    static constexpr std::string_view COLLECT_ANI_END = "COLLECT_ANI_END";
    static constexpr std::string_view COMMANDERTITLE_RESWEAR = "COMMANDERTITLE_RESWEAR";
    static constexpr std::string_view CLICK_NPC = "CLICK_NPC";
    static constexpr std::string_view CLICK_GOODS = "CLICK_GOODS";
    static constexpr std::string_view CLICK_PC = "CLICK_PC";
    static constexpr std::string_view SHOW_PC_HUD = "SHOW_PC_HUD";
    static constexpr std::string_view SHOW_NPC_HUD = "SHOW_NPC_HUD";
    static constexpr std::string_view HIDE_TARGET_HUD = "HIDE_TARGET_HUD";
    static constexpr std::string_view CLICK_CAMP_NPC = "CLICK_CAMP_NPC";
    static constexpr std::string_view CLICK_PLAYER_TASK_ICON = "CLICK_PLAYER_TASK_ICON";
    static constexpr std::string_view REQ_PHONE_VERIFY = "REQ_PHONE_VERIFY";
    static constexpr std::string_view REQ_UMENG_PHONE_VERIFY = "REQ_UMENG_PHONE_VERIFY";
    static constexpr std::string_view REQ_TARSEL_VERIFY = "REQ_TARSEL_VERIFY";
    static constexpr std::string_view REQ_QUICKSDK_VERIFY = "REQ_QUICKSDK_VERIFY";
    static constexpr std::string_view UPDATE_SERVER_LIST_XML = "UPDATE_SERVER_LIST_XML";
    // Differs from the name above by its prefix alone. Mixing the two up still compiles; the
    // intended listeners are just not called.
    static constexpr std::string_view ON_UPDATE_SERVER_LIST_XML = "ON_UPDATE_SERVER_LIST_XML";
    static constexpr std::string_view ON_ENTER_WORLD = "ON_ENTER_WORLD";
    static constexpr std::string_view REQ_LOGIN = "REQ_LOGIN";
    static constexpr std::string_view REQ_CREATE_CHARACTER = "REQ_CREATE_CHARACTER";
    static constexpr std::string_view REQ_CONNECT_TO_ZONE = "REQ_CONNECT_TO_ZONE";
    static constexpr std::string_view REQ_CLIENT_QUEUE_INFO = "REQ_CLIENT_QUEUE_INFO";
    static constexpr std::string_view RESTART_LOGIN = "RESTART_LOGIN";
    static constexpr std::string_view ON_BAD_VERSION = "ON_BAD_VERSION";
    static constexpr std::string_view ON_WAIT_ENTER_GAME = "ON_WAIT_ENTER_GAME";
    static constexpr std::string_view ON_LOGIN_FAIL = "ON_LOGIN_FAIL";
    static constexpr std::string_view UPDATE_LOADING_PHASE = "UPDATE_LOADING_PHASE";
    static constexpr std::string_view PANEL_LOADING_CLOSE = "PANEL_LOADING_CLOSE";
    // Ends in FINISHED where VIDEO_LOADING_FINISH ends in FINISH. They are two keys, at positions
    // 79 and 26.
    static constexpr std::string_view PANEL_LOADING_FINISHED = "PANEL_LOADING_FINISHED";
    static constexpr std::string_view ENTER_MAIN_SCENE = "ENTER_MAIN_SCENE";
    static constexpr std::string_view CLOSE_OTHER_UI_SCENE = "CLOSE_OTHER_UI_SCENE";
    static constexpr std::string_view CAMERA_SHAKE = "CAMERA_SHAKE";
    static constexpr std::string_view CAMERA_SHAKE_STOP = "CAMERA_SHAKE_STOP";
    static constexpr std::string_view REQ_CLIENT_ACTION_END = "REQ_CLIENT_ACTION_END";
    static constexpr std::string_view REQ_BATTLE_VIDEO = "REQ_BATTLE_VIDEO";
    // Taking a constant out shifts ids too: without this one at 86, REQ_BATTLE_VIDEO_PLAY would
    // drop from 87 to 86, and each constant after it by one as well.
    static constexpr std::string_view REQ_ARENA_CROSS_BATTLE_VIDEO = "REQ_ARENA_CROSS_BATTLE_VIDEO";
    static constexpr std::string_view REQ_BATTLE_VIDEO_PLAY = "REQ_BATTLE_VIDEO_PLAY";
    static constexpr std::string_view ON_HERO_DEAD = "ON_HERO_DEAD";
    static constexpr std::string_view ON_INIT_DUNGEON = "ON_INIT_DUNGEON";
    static constexpr std::string_view ON_ADD_BUFF = "ON_ADD_BUFF";
    static constexpr std::string_view ON_REMOVE_BUFF = "ON_REMOVE_BUFF";
    static constexpr std::string_view ON_ENTER_DUNGEON_ERROR = "ON_ENTER_DUNGEON_ERROR";
    static constexpr std::string_view ON_CHANGE_ROUND = "ON_CHANGE_ROUND";
    static constexpr std::string_view ON_DUNGEON_REFRESH = "ON_DUNGEON_REFRESH";
    static constexpr std::string_view ON_REFRESH_UNIT_BATTLE_INFO = "ON_REFRESH_UNIT_BATTLE_INFO";
    static constexpr std::string_view ON_BATTLE_START = "ON_BATTLE_START";
    static constexpr std::string_view ON_ACTOR_ACTION_END = "ON_ACTOR_ACTION_END";
    static constexpr std::string_view ON_SET_ACTION_ACTOR = "ON_SET_ACTION_ACTOR";
    static constexpr std::string_view ON_SHOW_ACTION_UI = "ON_SHOW_ACTION_UI";
    static constexpr std::string_view ON_SELECT_SKILL_TARGET = "ON_SELECT_SKILL_TARGET";
    static constexpr std::string_view ON_FSM_HERO_BACK = "ON_FSM_HERO_BACK";
    static constexpr std::string_view ON_FSM_HERO_CHARGE = "ON_FSM_HERO_CHARGE";
    static constexpr std::string_view ON_BATTLEANIM_START = "ON_BATTLEANIM_START";
    static constexpr std::string_view ON_BATTLE_HIT = "ON_BATTLE_HIT";
    static constexpr std::string_view ON_CHANGE_CAMERATYPE = "ON_CHANGE_CAMERATYPE";
    static constexpr std::string_view ON_OPEN_ACTORINFO = "ON_OPEN_ACTORINFO";
    static constexpr std::string_view ON_CLOSE_ACTORINFO = "ON_CLOSE_ACTORINFO";
    static constexpr std::string_view ON_SKILL_SUCCESS = "ON_SKILL_SUCCESS";
    static constexpr std::string_view ON_DUNGEON_STATE_REFRESH = "ON_DUNGEON_STATE_REFRESH";
    static constexpr std::string_view ON_CAST_SKILL_END = "ON_CAST_SKILL_END";
    static constexpr std::string_view ON_BATTLE_OPERATION_SKILL = "ON_BATTLE_OPERATION_SKILL";
    static constexpr std::string_view ON_BATTLE_ACTOR_MORPH = "ON_BATTLE_ACTOR_MORPH";
    static constexpr std::string_view ON_CALL_MONSTERS = "ON_CALL_MONSTERS";
    static constexpr std::string_view SELECT_CARD_ANI_PLAY_END = "SELECT_CARD_ANI_PLAY_END";
    static constexpr std::string_view OPEN_THE_CARD_DOOR = "OPEN_THE_CARD_DOOR";
    static constexpr std::string_view UI_ROTATION_INPUT_DOWN = "UI_ROTATION_INPUT_DOWN";
    static constexpr std::string_view UI_ROTATION_INPUT_MOVE = "UI_ROTATION_INPUT_MOVE";
    static constexpr std::string_view UI_ROTATION_INPUT_UP = "UI_ROTATION_INPUT_UP";
    static constexpr std::string_view ON_RESET_TASK = "ON_RESET_TASK";
    static constexpr std::string_view GUILD_BBQ_ANSWER_CHOOSE = "GUILD_BBQ_ANSWER_CHOOSE";
    // The last of the 122 constants, at position 121. A new one added after it gets 122 and leaves
    // the existing ids alone.
    static constexpr std::string_view FISH_START = "FISH_START";

    struct Entry {
        std::string_view name;
        // The text the bus looks up. Init compares it with the name and records a name-to-value
        // pair when they differ; since the constants above hold their own names, matching entries
        // add no pair.
        std::string_view value;
    };
    /// Every constant in declaration order, by name and value: the index is the event id.
    HIDDEN static const std::array<Entry, 122> kAll;
};

}  // namespace CustomEventSystem
