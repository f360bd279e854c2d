/*
 * Builds a character's model from one template instead of separate pieces. The body row must be
 * set on the actor beforehand; both failure checks come before anything is created, so a failed
 * call leaves the actor's present model fields as they were.
 */
#include "actors/kinds/whole_model.h"

#include <string>

#include "actors/actor.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "engine/content/template.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "resources/loader/res_manager.h"

namespace ActorKinds {

void CreateWholeModel(Actor &actor) {
    if (!actor.modelData) {
        BrenicLog::LogUtil::Error("Actor", "CreateActorModel", "no body row");
        return;
    }
    const std::string folder = actor.modelData->GetString("model_path");
    const std::string name = actor.modelData->GetString("base_model");
    const std::string path = "Character/" + folder + "/" + name + "/" + name;
    auto tree = ResManager::ResLoad<eng::ObjectTree>(path);
    if (!tree) {
        BrenicLog::LogUtil::Error("Actor", "CreateActorModel", "model template missing: " + path);
        return;
    }
    eng::Handle<eng::Object> model = eng::Instantiate(*tree);
    model->transform()->SetParent(actor.transform(), false);
    const float scale = actor.modelData->GetFloat("scale");
    // The local transform is written in full, so nothing set in the template's root remains and
    // the row's scale applies equally on all three axes.
    model->transform()->localPosition({0, 0, 0});
    model->transform()->localRotation(eng::Quat::identity());
    model->transform()->localScale({scale, scale, scale});
    actor.mObject = model;
    // The renderer is cleared first, so a template without a child named after the base model
    // leaves it empty and not pointing at an earlier model.
    actor.bodyRenderer = {};
    if (eng::Handle<eng::Transform> body = model->transform()->Find(name))
        actor.bodyRenderer = body->object()->GetComponent<eng::SkinnedMeshRenderer>();
    // Then as every model: its effect material, its loop effects, the collider and shading.
    actor.ReplaceModelEffectMat(eng::Handle<eng::Renderer>(actor.bodyRenderer), folder, name, name);
    actor.AddModelLoopEffect();
    actor.UpdateCollider();
    actor.InitShaderManager();
}

}  // namespace ActorKinds
