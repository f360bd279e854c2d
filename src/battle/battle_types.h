#pragma once
/// The battle enumerations shared with the game server (their numbers travel on the wire)
/// and the client's own scene-darkening kinds.

#include <cstdint>

namespace Brenic::Share::Common::Battle {

enum class SkillType : std::int32_t {
    NormalAtk = 1,
    Defense = 2,
    Skill1 = 11,
    Skill2 = 12,
    Skill3 = 13,
    Passive1 = 21,
    Passive2 = 22,
};

enum class TargetCampType : std::int32_t { Enemy = 1, Self = 2, SelfCamp = 3, Ally = 4 };

enum class TargetFilterType : std::int32_t {
    Target = 1,
    Random = 2,
    HpMax = 10,
    HpMin = 11,
    HpRatioMin = 13,
    MultiAtk = 16,
    MigAtkMax = 18,
    MigAtkMin = 19,
    AtkMax = 20,
    AtkMin = 21,
    DefMax = 22,
    DefMin = 23,
    MigDefMax = 24,
    MigDefMin = 25,
    Sneer = 100,
    Tempt = 101,
    Chaos = 102,
    Hide = 103,
    Intervene = 104,
};

enum class BuffType : std::int32_t {
    Defense = 0,
    Poison = 1,
    Bleed = 2,
    Burn = 3,
    Cure = 4,
    NatureInc = 5,
    NatureDec = 6,
    NatureSwitch = 7,
    Shield = 8,
    Dizziness = 10,
    Sleep = 12,
    Sneer = 13,
    Silence = 14,
    Disarm = 15,
    Chaos = 16,
    Stone = 17,
    StopManaGrow = 18,
    Intervene = 50,
    Hide = 51,
    IgnoreHide = 52,
    IgnoreControl = 54,
    Invincible = 55,
    SuckBlood = 56,
    NormalAtkSuckBlood = 57,
    DamageAbsorb = 58,
    ImmuneDamage = 60,
    ImmuneDead = 61,
    IgnoreImmuneDead = 62,
    IgnoreEliminate = 63,
    Morph = 64,
    Null = 999,
};

/// How a buff of a battle step reached its unit (`BuffInfo.AddType`).
enum class BuffInfoType : std::int32_t {
    Default = 0,  ///< Put on the unit.
    Resist = 1,   ///< Resisted: the unit shows the tip and does not take the buff.
};

enum class DamageType : std::int32_t {
    Physical = 1,
    Magic = 2,
    MixHit = 3,
    Bleed = 10,
    Poison = 11,
    Burn = 12
};

enum class DamageHitType : std::int32_t {
    Normal = 1,
    Critical = 2,
    Dodge = 3,
    Invincible = 4,
    Eliminate = 5,
    ImmuneDamage = 6,
    ImmuneDead = 7,
    Splash = 8,
    DamageReturn = 9,
    BuffClean = 10,
    Block = 11,
    BlockCritical = 12,
};

/// What the battle is waiting for from the server.
enum class NetActionState : std::int32_t { None = 0, OperationBegin = 1, CastSkillEnd = 2, CallMonsters = 3 };

}  // namespace Brenic::Share::Common::Battle

namespace BattleClientLib {
enum class SceneDarkType : std::int32_t { NONE = 0, HalfDark = 1, AllDark = 2 };
}
