/*
 * Gathers the animation name texts in one place and declares the lookup that turns such a text
 * into a number. GetAnimID consults the shared dictionary AnimIDDict first and the table second,
 * and adds what it finds to the dictionary. The constants are plain texts: declaring one here does
 * not give it a number, which depends on a row of that name.
 */
#pragma once
/// Animation names of the characters, and their animation numbers from the table
/// "AnimIDMapping" (row name to row id), cached once found.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// The names are string_view constants while GetAnimID takes a std::string, so a caller has to
// build a string explicitly, as GetHitAnimArr does.
class AnimID {
public:
    // An ordinary non-empty text to GetAnimID, which looks it up like other names; only "" is
    // turned away before the lookup.
    static constexpr std::string_view NONE = "NONE";
    static constexpr std::string_view IDLE = "idle";
    static constexpr std::string_view STD = "std";
    static constexpr std::string_view BORN = "born";
    static constexpr std::string_view KICK = "kick";
    static constexpr std::string_view ASTD = "astd";
    // Dictionary keys are compared exactly, so the capital letter matters: "stdF" and "stdf" would
    // be two different entries.
    static constexpr std::string_view STDF = "stdF";
    static constexpr std::string_view STDR = "stdR";
    static constexpr std::string_view DAIJI = "daiji";
    static constexpr std::string_view RUN = "run";
    static constexpr std::string_view WALK = "walk";
    static constexpr std::string_view STAND_BY = "standby";
    static constexpr std::string_view DEFENSE = "def";
    static constexpr std::string_view ZY_SHIWEI = "ZYshiwei";
    static constexpr std::string_view TIAPRU = "tiaoru";
    static constexpr std::string_view CHONG_FENG = "chongfeng";
    static constexpr std::string_view SHOW_TANTIVY = "show_tantivy";
    static constexpr std::string_view SWIM = "swim";
    static constexpr std::string_view DX_CAIJI = "DXcaiji";
    static constexpr std::string_view ZL_CAIJI = "ZLcaiji";
    static constexpr std::string_view QISHEN = "qishen";
    static constexpr std::string_view FLY = "fly";
    static constexpr std::string_view YANGWO = "yangwo";
    static constexpr std::string_view CHARGE_START = "charge_start";
    static constexpr std::string_view CHARGE_LOOP = "charge_loop";
    static constexpr std::string_view CHARGE_END = "charge_end";
    static constexpr std::string_view BACK_START = "back_start";
    static constexpr std::string_view BACK_LOOP = "back_loop";
    static constexpr std::string_view BACK_END = "back_end";
    static constexpr std::string_view DEAD = "dead";
    // Not part of GetHitAnimArr, whose first element is "" and therefore maps to kNotFound.
    static constexpr std::string_view HIT = "hit";
    static constexpr std::string_view HITUP = "hitup";
    static constexpr std::string_view HITBACK = "hitback";
    static constexpr std::string_view CELEBR = "celebr";
    // This and the next three are the texts of STD, STDF, STDR and WALK with "_fly" appended; each
    // is looked up as a whole, independently of its base name.
    static constexpr std::string_view STD_FLY = "std_fly";
    static constexpr std::string_view STDF_FLY = "stdF_fly";
    static constexpr std::string_view STDR_FLY = "stdR_fly";
    static constexpr std::string_view WALK_FLY = "walk_fly";
    static constexpr std::string_view DEFAULT = "default";
    static constexpr std::string_view DEFAULT_F = "default_F";
    static constexpr std::string_view FISH_START = "fish_start";
    static constexpr std::string_view FISH_LOOP = "fish_loop";
    static constexpr std::string_view PET_SKILL = "pet_skill";
    /// The integer animator parameter that selects the animation.
    static constexpr std::string_view ANIMID_KEY = "AnimID";
    static constexpr std::string_view ANIMID_NO_TRANSITION = "NoTransition";
    // Returned for an empty name as well as for an absent row, so callers must test for it before
    // using the number.
    static constexpr std::int32_t kNotFound = -999;

    /// Animation numbers found so far, by name.
    static inline std::unordered_map<std::string, std::int32_t> AnimIDDict;

    /// The animation number of the name, -999 when the table has no such row.
    static std::int32_t GetAnimID(const std::string &name);
    /// The plain hit (the empty name), "hitup" and "hitback".
    static std::array<std::string, 3> GetHitAnimArr();
};
