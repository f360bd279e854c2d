/*
 * Plays effect templates one after another, finds the nodes that stayed inactive, and separately
 * logs mesh materials on a key press. CheckAllEffStart loads the templates and starts a CheckOne
 * routine for each, which attaches a CheckEffIsStart to a fresh instance. That component lists the
 * nodes below it, samples their active flags on fixed updates, and reports once; CheckOne then
 * reads IsAllStart, so its wait has to outlast the watch.
 */
#include "presentation/tools/effect_checks.h"

#include <algorithm>

#include "core/log/log_util.h"
#include "engine/assets/resources.h"
#include "engine/content/template.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "resources/loader/template_asset.h"

using BrenicLog::LogUtil;

// ---- CheckEffIsStart ----

void CheckEffIsStart::Collect(eng::Handle<eng::Object> node) {
    auto transform = node->transform();
    mChildCount += transform->childCount();
    for (int i = 0; i < transform->childCount(); ++i) {
        auto child = transform->GetChild(i)->object();
        // The recursion comes before the push, so children precede their parent, and the root
        // itself is not listed. A root with A (holding B) and C gives B, A, C and an mChildCount
        // of 3.
        Collect(child);
        mObjList.push_back(child);
    }
}

void CheckEffIsStart::Start() {
    IsAllStart = false;
    Collect(object());
}

void CheckEffIsStart::FixedUpdate() {
    if (reported_ || mActiveTime > kWatchSeconds) return;
    for (const auto &node : mObjList) {
        if (!node) continue;
        // Entries go by name, so nodes of the same name share one, and a single active sighting
        // marks it for good; a later inactive sample leaves it true.
        auto entry = std::find_if(mDicChildName.begin(), mDicChildName.end(),
                                  [&](const auto &e) { return e.first == node->name; });
        if (node->activeSelf()) {
            if (entry == mDicChildName.end())
                mDicChildName.emplace_back(node->name, true);
            else
                entry->second = true;
        } else if (entry == mDicChildName.end()) {
            mDicChildName.emplace_back(node->name, false);
        }
    }
    // Time is counted as a constant 0.02 s per call, not read from the engine, so the watch lasts
    // about 150 calls.
    mActiveTime += kStep;
    if (mActiveTime >= kWatchSeconds) Report();
}

void CheckEffIsStart::Report() {
    reported_ = true;
    IsAllStart = true;
    for (const auto &[name, seen] : mDicChildName) {
        if (seen) continue;
        IsAllStart = false;
        LogUtil::Error("CheckEffIsStart", "FixedUpdate",
                       object()->name + "==删除未使用过的节点名称：" + name);
        auto found = std::find_if(mObjList.begin(), mObjList.end(),
                                  [&](const auto &node) { return node && node->name == name; });
        // The node may be gone already, for instance destroyed along with its parent; its name is
        // still logged and still clears IsAllStart.
        if (found == mObjList.end()) continue;
        eng::Object::DestroyImmediate(*found);
        mObjList.erase(found);
    }
}

// ---- CheckAllEffStart ----

void CheckAllEffStart::Start() {
    mObjs = eng::Resources::LoadAll<eng::Asset>(path);
    StartRoutine(CheckAll());
}

eng::Routine CheckAllEffStart::CheckAll() {
    for (const auto &asset : mObjs) {
        // A stored template comes as the engine's tree or, once the resource manager has
        // entered its template type, as a template asset holding one.
        auto tree = std::dynamic_pointer_cast<eng::ObjectTree>(asset);
        if (auto held = std::dynamic_pointer_cast<TemplateAsset>(asset)) tree = held->tree;
        if (!tree) continue;
        StartRoutine(CheckOne(tree));
        // CheckOne is not awaited and takes over 6 seconds, so with the default 3-second spacing
        // the checks of neighbouring templates overlap.
        co_await eng::Seconds(waitTime);
    }
}

eng::Routine CheckAllEffStart::CheckOne(std::shared_ptr<eng::ObjectTree> tree) {
    co_await eng::EndOfFrame();
    auto instance = eng::Instantiate(*tree);
    instance->SetActive(false);
    // Added while the instance is inactive, so that the watch begins only with the activation
    // below and its first samples see the effect from its start.
    auto check = instance->AddComponent<CheckEffIsStart>();
    check->obj = tree;
    co_await eng::EndOfFrame();
    co_await eng::EndOfFrame();
    instance->SetActive(true);
    co_await eng::Seconds(kWatchWait);
    if (check && !check->IsAllStart) {
        eng::Object::DestroyImmediate(check);
        co_await eng::EndOfFrame();
    }
}

// ---- CheckMaterial ----

void CheckMaterial::Start() { eng::Object::KeepAcrossLoads(object()); }

void CheckMaterial::Update() {
    if (!eng::Input::GetKeyDown(eng::KeyCode::A)) return;
    for (const eng::Renderer *renderer : eng::Renderer::All()) {
        if (!dynamic_cast<const eng::MeshRenderer *>(renderer)) continue;
        // A renderer without a material is still logged, with an empty name.
        auto material = renderer->sharedMaterial();
        LogUtil::Info("CheckMaterial", "GetObjMaterial",
                      "==== ObjName: ==== " + renderer->object()->name +
                          "\n== material: == " + (material ? material->name() : std::string()));
    }
}
