/*
 * Looks an effect up by name in a table, instantiates its prefab under a shared parent that
 * outlives scene loads, and schedules its removal from the row's life.
 */
#include "world/guild/scene_effect_manager.h"

#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "resources/loader/res_manager.h"

void SceneEffectManager::InitAwake() {
    sceneEffectNode = eng::Object::Create("CustomSceneEffectNode");
    eng::Object::KeepAcrossLoads(sceneEffectNode);
}

eng::Handle<eng::Object> SceneEffectManager::AddEffect(const std::string &effectName, eng::Vec3 pos) {
    auto row = DataProperty::DataListManager::Inst().GetData("SceneEffect", effectName);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat("SceneEffectManager", "AddEffect",
                                        "scene effectName [{0}] not find. ", {effectName});
        return {};
    }
    std::string path = row->GetString("path");
    // A call made before InitAwake has run still gets its parent node.
    if (!sceneEffectNode) InitAwake();
    eng::Handle<eng::Object> effect = OBJ::CreateObject(path, sceneEffectNode->transform(), true);
    if (!effect) {
        BrenicLog::LogUtil::Error("SceneEffectManager", "AddEffect", "Add Scene effect is null. " + path);
        return {};
    }
    // Local to the shared node, so it equals the world point only while that node keeps an
    // identity transform.
    effect->transform()->localPosition(pos);
    float life = row->GetFloat("life");
    // With a life of 0 or below nothing is scheduled, and the caller has to remove the effect
    // through the returned handle.
    if (life > 0) eng::Object::Destroy(effect, life);
    return effect;
}
