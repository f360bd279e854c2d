// The look record: the text forms, the part tables and what changed between two looks.

#include <gtest/gtest.h>

#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "gameplay/records_fixture.h"

namespace {

using recordstest::RecordsTest;

// The short text names a base id and a body. The other parts become -1, except the mount, which is
// filled from the body's default.
TEST_F(RecordsTest, TextFormsFillMissingPartsAndResolveModels) {
    // Body 2 has the default mount 3, which resolves to model 401.
    ActorModelData plain = ModelFashionDataUtil::GetModelDataByStr("1001,2");
    EXPECT_EQ(plain.actorBaseId, 1001);
    EXPECT_EQ(plain.bodyId, 2);
    EXPECT_EQ(plain.bodyModelId, 102);
    for (int part : {plain.hairId, plain.maskId, plain.headId, plain.weaponId, plain.backId, plain.petId})
        EXPECT_EQ(part, -1);
    EXPECT_EQ(plain.mountId, 3);
    EXPECT_EQ(plain.mountModelIds, "401");
    EXPECT_TRUE(plain.IsMirrorModel());

    std::int32_t index = 0;
    std::string guid;
    // The formation form puts an index and a guid before the usual parts. After them come base
    // 1001, body 1, hair 1, an empty mask, the malformed head "x" and weapon 2.
    ActorModelData formation =
        ModelFashionDataUtil::GetModelDataByFormationStr("3,g7,1001,1,1,,x,2", index, guid);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(guid, "g7");
    EXPECT_EQ(formation.bodyModelId, 101);
    EXPECT_EQ(formation.hairModelIds, "201");
    // An empty or malformed part reads as absent.
    EXPECT_EQ(formation.maskId, -1);
    EXPECT_EQ(formation.headId, -1);
    // One weapon id can stand for two models, joined by "||".
    EXPECT_EQ(formation.weaponModelIds, "301||302");

    // `guid` still holds "g7" from the call above, so this shows that empty text clears it. An
    // absent body has id -1 but model id 0.
    ActorModelData empty = ModelFashionDataUtil::GetModelDataByStr("", guid);
    EXPECT_EQ(guid, "");
    EXPECT_EQ(empty.bodyId, -1);
    EXPECT_EQ(empty.bodyModelId, 0);
}

// A fashion id takes the place of the body id, and the mount is then chosen by the fashion's body:
// body 2 brings its default mount 3.
TEST_F(RecordsTest, UnitLooksTakeFashionAndShownMounts) {
    auto unit = recordstest::Unit(7, 1, 1001);
    unit.Model()->BodyId(1);
    unit.Model()->WeaponId(1);
    EXPECT_EQ(ModelFashionDataUtil::GetModelDataByUnitInfo(unit).bodyId, 1);
    unit.Model()->FashionId(2);
    ActorModelData fashion = ModelFashionDataUtil::GetModelDataByUnitInfo(unit);
    EXPECT_EQ(fashion.bodyId, 2);
    EXPECT_EQ(fashion.petId, -1);
    EXPECT_EQ(fashion.mountId, 3) << "no tactical mount: the body's default";

    // A body that hides mounts drops a shown tactical mount.
    unit.Model()->FashionId(3);
    // The shown mount 3 is dropped to 0, not to -1, so the look says "no mount" and not "unknown".
    recordstest::SetMount(unit, 3, true);
    EXPECT_EQ(ModelFashionDataUtil::GetModelDataByUnitInfo(unit).mountId, 0);
}

// A look takes the tactical mount when the record shows it, and a unit in battle whatever the
// flag says; without the tactical model, or with it hidden, the body's default mount stands
// (body 1 has none, body 2 has mount 3).
TEST_F(RecordsTest, TacticalMountsShowWhenFlaggedOrInBattle) {
    enum class Tactical { Unset, Hidden, Shown };
    // `unitMount` is expected from the unit's record with the battle flag applied, `playerMount`
    // from a role's record. The player column is not read in the battle rows, which leave the loop
    // early.
    const struct {
        Tactical tactical;
        bool battle;
        std::int32_t body, unitMount, playerMount;
    } cases[] = {
        {Tactical::Unset, false, 1, 0, 0},  {Tactical::Hidden, false, 1, 0, 0},
        {Tactical::Shown, false, 1, 5, 5},  {Tactical::Unset, true, 1, 0, 0},
        {Tactical::Hidden, true, 1, 5, 0},  {Tactical::Shown, true, 1, 5, 5},
        {Tactical::Hidden, false, 2, 3, 3}, {Tactical::Unset, false, 2, 3, 3},
    };
    for (const auto &c : cases) {
        auto unit = recordstest::Unit(7, 1, 1001);
        unit.Model()->BodyId(c.body);
        Message::Model::RoleBaseInfo role;
        role.ModelInfo(std::make_unique<Message::Model::ModelInfo>());
        role.ModelInfo()->BodyId(c.body);
        if (c.tactical != Tactical::Unset) {
            recordstest::SetMount(unit, 5, c.tactical == Tactical::Shown);
            // The role gets its own copy, because each message owns its tactical record through a
            // unique pointer.
            role.TacticalModelInfo(
                std::make_unique<Message::Model::TacticalModelInfo>(*unit.TacticalModelInfo()));
        }
        const int what = int(c.tactical);
        ActorInfo info(unit);
        // The flag has to be set before `InitModelData`, which reads it when it chooses the mount.
        info.isBattleMode = c.battle;
        info.InitModelData(unit);
        EXPECT_EQ(info.modelData.mountId, c.unitMount)
            << what << " battle " << c.battle << " body " << c.body;
        // The two checks below take no battle flag, so a hidden mount would rightly give 0 there
        // where the battle row expects 5.
        if (c.battle) continue;
        EXPECT_EQ(ModelFashionDataUtil::GetModelDataByUnitInfo(unit).mountId, c.unitMount) << what;
        EXPECT_EQ(PlayerInfo(role).modelData.mountId, c.playerMount) << what << " body " << c.body;
    }

    // A newer record without the tactical model never counts as a mount change.
    auto unit = recordstest::Unit(7, 1, 1001);
    unit.Model()->BodyId(1);
    recordstest::SetMount(unit, 5, true);
    const ActorModelData shown = ModelFashionDataUtil::GetModelDataByUnitInfo(unit);
    // With the tactical record gone the unit's own look would have mount 0 against the 5 shown,
    // and still no change is reported. A record that is present but hidden does count.
    unit.TacticalModelInfo(nullptr);
    EXPECT_FALSE(ModelFashionDataUtil::IsModelDataChange(shown, unit));
    recordstest::SetMount(unit, 5, false);
    EXPECT_TRUE(ModelFashionDataUtil::IsModelDataChange(shown, unit)) << "hidden now";
}

// Looks are compared by part id, and the result gives the new look's model ids for each part that
// differs.
TEST_F(RecordsTest, ChangedPartsCompareIdsInPartOrder) {
    ActorModelData a = ModelFashionDataUtil::GetModelDataByStr("1,1,1,0,0,1,0,0,0");
    ActorModelData b = a;
    b.weaponModelIds = "999";
    EXPECT_TRUE(a.EqualsModelData(b).empty()) << "model ids alone do not count";

    // The texts differ in body, weapon and pet. The mount change comes from body 2's default mount
    // 3, whose model is 401.
    ActorModelData c = ModelFashionDataUtil::GetModelDataByStr("1,2,1,0,0,2,0,0,1");
    auto changes = a.EqualsModelData(c);
    // Copied into a list of pairs so that the order is compared as well as the content: body,
    // weapon, mount, pet.
    std::vector<std::pair<FashionModelType, std::string>> seen(changes.begin(), changes.end());
    std::vector<std::pair<FashionModelType, std::string>> expected = {{FashionModelType::Body, "102"},
                                                                      {FashionModelType::Weapon, "301||302"},
                                                                      {FashionModelType::Mount, "401"},
                                                                      {FashionModelType::Pet, "601"}};
    EXPECT_EQ(seen, expected);

    // Parts left unset in the message read as 0 and match the zeros in `a`, so the weapon alone
    // differs. This comparison gives part ids, not model ids.
    Message::Model::ModelInfo info;
    info.BodyId(1);
    info.HairId(1);
    info.WeaponId(2);
    auto protocolChanges = a.EqualsModelInfo(info);
    ASSERT_EQ(protocolChanges.size(), 1u);
    EXPECT_EQ(protocolChanges.at(FashionModelType::Weapon), 2);
}

// A mount of -1 means the look does not know its mount, so the mount is left out of the
// comparison. A mount of 0 means none and does count: against a shown mount 3 the look has
// changed, against a hidden one it has not.
TEST_F(RecordsTest, ModelChangeIgnoresMountOfTextLooks) {
    ActorModelData fromText = ModelFashionDataUtil::GetModelDataByStr("1001,1,0,0,0,0,0");
    fromText.mountId = -1;
    auto unit = recordstest::Unit(7, 1, 1001);
    unit.Model()->BodyId(1);
    recordstest::SetMount(unit, 3, true);
    EXPECT_FALSE(ModelFashionDataUtil::IsModelDataChange(fromText, unit));

    fromText.mountId = 0;
    EXPECT_TRUE(ModelFashionDataUtil::IsModelDataChange(fromText, unit));
    recordstest::SetMount(unit, 3, false);
    EXPECT_FALSE(ModelFashionDataUtil::IsModelDataChange(fromText, unit)) << "a hidden mount is 0";
    // Fashion 2 changes the body from 1 to 2, which counts whatever the mount says.
    unit.Model()->FashionId(2);
    EXPECT_TRUE(ModelFashionDataUtil::IsModelDataChange(fromText, unit));
}

// An id without a row, a part type without models and the id 0 give empty text, so callers need no
// check before asking.
TEST_F(RecordsTest, PartIdsWithoutRowsGiveNoModels) {
    EXPECT_EQ(ActorModelData::GetModelIds(FashionModelType::Hair, 99), "");
    EXPECT_EQ(ActorModelData::GetModelIds(FashionModelType::Other, 1), "");
    EXPECT_EQ(ActorModelData::GetModelIds(FashionModelType::Weapon, 0), "");
    EXPECT_EQ(ActorModelData::GetModelIds(FashionModelType::Weapon, 2), "301||302");
}

}  // namespace
