#pragma once
/// A character's look: the part ids (body, hair, mask, head, weapon, back, mount, pet)
/// and the "Model" rows they resolve to, and the readers that build a look from the
/// comma-separated text forms and from a protocol unit. A plain value: copied into the
/// character record and compared to find which parts changed.

#include <cstdint>
#include <string>

#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

namespace Message::Model {
class ModelInfo;
class UnitInfo;
}  // namespace Message::Model

/// Part kinds.
enum class REFLECTED FashionModelType : std::int32_t {
    Other = 0,
    Mask = 1,
    Hair = 2,
    Head = 3,
    Weapon = 4,
    Body = 5,
    Back = 6,
    Mount = 7,
    Pet = 8,
};

/// A part id of 0 or less means the part is absent; the text forms give -1 for parts they
/// do not name.
struct REFLECTED ActorModelData {
    std::int32_t actorBaseId = 0;
    /// Not set by the operations here.
    std::int32_t heroFashionId = 0;
    std::int32_t bodyId = 0;
    std::int32_t hairId = 0;
    std::int32_t maskId = 0;
    std::int32_t headId = 0;
    std::int32_t weaponId = 0;
    std::int32_t backId = 0;
    std::int32_t mountId = 0;
    std::int32_t petId = 0;
    /// The body's "Model" row; 0 when none.
    std::int32_t bodyModelId = 0;
    /// "||" lists of "Model" row ids.
    std::string hairModelIds;
    std::string maskModelIds;
    std::string headModelIds;
    std::string weaponModelIds;
    std::string backModelIds;
    std::string mountModelIds;
    std::string petModelIds;
    bool isUseMirror = false;

    void InitActorModelData(std::int32_t actorBaseId, std::int32_t bodyId, std::int32_t hairId,
                            std::int32_t maskId, std::int32_t headId, std::int32_t weaponId,
                            std::int32_t backId, std::int32_t mountId, std::int32_t petId);
    /// Column "model" of the part's row; "" for an absent part, kind or row. While the
    /// in-game download runs, a body whose template still waits gives its fallback.
    static std::string GetModelIds(FashionModelType modelType, std::int32_t modelId);
    /// The parts of modelData whose ids differ from this record's, with modelData's model
    /// ids, in the order body, hair, mask, head, weapon, back, mount, pet.
    eng::OrderedMap<FashionModelType, std::string> EqualsModelData(const ActorModelData &modelData) const;
    /// The same against a protocol model record (no mount, no pet), with its part ids.
    eng::OrderedMap<FashionModelType, std::int32_t> EqualsModelInfo(
        const Message::Model::ModelInfo &info) const;
    bool HasHeadModel() const { return headId > 0; }
    bool IsMirrorModel() const { return isUseMirror; }
};

/// Reads looks from their text forms and from protocol units.
class ModelFashionDataUtil {
public:
    /// "base,body,hair,mask,head,weapon,back,mount,pet"; parts beyond the end are -1.
    static ActorModelData GetModelDataByStr(const std::string &modelStr);
    /// "heroGuid,base,body,..."
    static ActorModelData GetModelDataByStr(const std::string &modelStr, std::string &heroGuid);
    /// "index,heroGuid,base,body,..."
    static ActorModelData GetModelDataByFormationStr(const std::string &modelStr, std::int32_t &index,
                                                     std::string &heroGuid);
    static ActorModelData GetModelDataByUnitInfo(const Message::Model::UnitInfo &info);
    /// Whether the unit's look differs from data; a mount of -1 in data is not compared.
    static bool IsModelDataChange(const ActorModelData &data, const Message::Model::UnitInfo &info);
};
