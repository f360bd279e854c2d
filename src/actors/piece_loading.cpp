/*
 * Turns table rows into the paths, objects, clip lists, animator controllers and materials that
 * make up a character's pieces. Row names lead to a template path, which serves both for creating
 * a piece and as the stem for its clip lists. Those clips are then laid over a shared base
 * controller. Separate helpers sort head pieces by name ending and add up a pet's offset. Missing
 * rows or resources mostly give an empty result, so callers have to test what they get.
 */
#include "actors/piece_loading.h"

#include <string_view>

#include "actors/actor.h"
#include "actors/kinds/anim_clip_path.h"
#include "actors/kinds/bind_animation.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/animation/animator_controller.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "resources/loader/res_manager.h"

namespace ActorPieces {

namespace {

std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

bool EndsWith(const std::string &text, std::string_view tail) {
    // The size test must come first: with a text shorter than the tail, the unsigned subtraction
    // would wrap to a huge position.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string TemplatePath(const std::string &folder, const std::string &base) {
    return "Character/" + folder + "/" + base + "/" + base;
}

eng::Handle<eng::Object> CreatePiece(const std::shared_ptr<DataProperty::Data> &row, std::string *path) {
    if (!row) return {};
    const std::string where = TemplatePath(row->GetString("model_path"), row->GetString("base_model"));
    // The path is handed out before the object is created, so the caller has it whatever the
    // creation returns. Without a row it stays unwritten.
    if (path) *path = where;
    return OBJ::CreateObject(where, {}, true);
}

void ClipListNames(const eng::Handle<eng::Object> &obj, std::string &folder, std::string &base) {
    if (!obj) return;
    // Without this component both strings keep what the caller put in, which lets LoadBodyClipList
    // use the row's names as defaults.
    if (auto bind = obj->GetComponent<BindAnimation>()) {
        folder = bind->modelFolder;
        base = bind->baseModelName;
    }
}

eng::Handle<AnimClipPath> LoadBodyClipList(const std::shared_ptr<DataProperty::Data> &row,
                                           const eng::Handle<eng::Object> &model,
                                           const eng::Handle<eng::Transform> &parent,
                                           std::initializer_list<const char *> lists) {
    std::string folder = row ? row->GetString("model_path") : "";
    // The default base is the row's name, not its base_model as in CreatePiece. Names found on the
    // model replace both defaults.
    std::string base = row ? row->Name().value_or("") : "";
    ClipListNames(model, folder, base);
    const std::string stem = TemplatePath(folder, base);
    // The order of the lists is their priority: the first that loads is returned and the rest are
    // not tried.
    for (const char *list : lists)
        if (auto clips = LoadClipList(stem + list, parent)) return clips;
    return {};
}

void AddClips(eng::AnimatorOverrideController &over, const eng::Handle<AnimClipPath> &clips) {
    if (!clips) return;
    // Each clip goes in under its own name, so it takes effect where that name matches a clip of
    // the base controller. Empty entries are skipped.
    for (const auto &clip : clips->anims)
        if (clip) over.SetClip(clip->name(), clip);
}

std::shared_ptr<eng::AnimatorOverrideController> OverrideController(const std::string &controller,
                                                                    const eng::Handle<AnimClipPath> &clips) {
    auto base = ResManager::ResLoad<eng::RuntimeAnimatorController>("Character/BaseAnimator/" + controller);
    auto over = std::make_shared<eng::AnimatorOverrideController>(base);
    AddClips(*over, clips);
    return over;
}

std::shared_ptr<eng::AnimatorOverrideController> HairController(const eng::Handle<AnimClipPath> &clips) {
    auto over = OverrideController("HeroBaseAnimatorController", clips);
    // Hair without its own "stdR" uses "astd" for both idle directions. The test looks at "stdR"
    // alone, so a list that has it keeps its "stdF" as it is.
    if (clips && !clips->GetAnimClip("stdR")) {
        auto astd = clips->GetAnimClip("astd");
        over->SetClip("stdR", astd);
        over->SetClip("stdF", astd);
    }
    return over;
}

std::string MaterialPath(const std::string &folder, const std::string &base, const std::string &name) {
    return "Character/" + folder + "/" + base + "/Materials/" + name;
}

bool ReplaceMaterial(const eng::Handle<eng::Renderer> &renderer, const std::string &path) {
    if (!renderer) return false;
    auto material = ResManager::ResLoad<eng::Material>(path);
    // The renderer is touched only after the material has loaded, so a false result means the old
    // look is still in place.
    if (!material) return false;
    renderer->sharedMaterial(material);
    return true;
}

eng::Handle<eng::Renderer> WeaponRenderer(const eng::Handle<eng::Object> &obj, const std::string &base) {
    if (!obj) return {};
    // The child named after the base model is preferred; if it is missing or has no renderer, the
    // one on the object itself is used.
    if (auto child = obj->transform()->Find(base))
        if (auto renderer = child->object()->GetComponent<eng::Renderer>()) return renderer;
    return obj->GetComponent<eng::Renderer>();
}

void HeadPieces::Add(const std::string &baseModel) {
    // The ending decides the group, so "hair01_bei" goes to back. A name with none of the three
    // endings is dropped.
    if (EndsWith(baseModel, "_bei"))
        back.push_back(baseModel);
    else if (EndsWith(baseModel, "_you"))
        side.push_back(baseModel);
    else if (EndsWith(baseModel, "_zheng"))
        front.push_back(baseModel);
}

eng::Vec3 ReadVector3(const std::string &text) {
    auto parts = CommonUtility::SplitText(text, ",", false);
    float v[3] = {0, 0, 0};
    // Missing parts stay 0 and parts after the third are ignored, so "1.5,2" gives (1.5, 2, 0). A
    // part that is not a number is logged and read as 0.
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
        auto value = CommonUtility::ReadFloatText(parts[i]);
        if (!value)
            BrenicLog::LogUtil::ErrorFormat("Actor", "Vector3", "not a number: {0} in {1}", {parts[i], text});
        v[i] = value.value_or(0);
    }
    return {v[0], v[1], v[2]};
}

eng::Vec3 PetOffset(std::int32_t baseId, std::int32_t petId) {
    auto card = Row("HeroCardClient", baseId);
    // The id is tried as a hero card first; only when there is none is it read as a monster, whose
    // HeroCardId leads to a card if above 0.
    if (!card)
        if (auto monster = Row("MonsterClientConfig", baseId)) {
            const std::int32_t cardId = monster->GetInt("HeroCardId");
            if (cardId > 0) card = Row("HeroCardClient", cardId);
        }
    eng::Vec3 offset = card ? ReadVector3(card->GetString("PetPosOffset")) : eng::Vec3{0, 0, 0};
    // The pet's own offset is added to the card's: (0, 1, 0) and (0.5, 0, 0) give (0.5, 1, 0).
    // Without a card the pet's offset stands alone.
    if (auto pet = Row("PetModel", petId)) offset = offset + ReadVector3(pet->GetString("PetPosOffset"));
    return offset;
}

}  // namespace ActorPieces
