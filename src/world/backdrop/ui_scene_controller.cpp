#include "world/backdrop/ui_scene_controller.h"

#include "engine/core/error.h"

eng::OrderedMap<std::string, eng::Handle<UISceneController>> &UISceneController::loadedScenes() {
    static eng::OrderedMap<std::string, eng::Handle<UISceneController>> scenes;
    return scenes;
}

void UISceneController::SetUISceneController(const std::string &name,
                                             eng::Handle<UISceneController> controller) {
    auto &scenes = loadedScenes();
    if (scenes.find(name) == scenes.end()) scenes.insert_or_assign(name, controller);
}

eng::Handle<UISceneController> UISceneController::GetUISceneController(const std::string &name) {
    auto &scenes = loadedScenes();
    auto found = scenes.find(name);
    return found == scenes.end() ? eng::Handle<UISceneController>() : found->second;
}

void UISceneController::RemoveLoadedScene(const std::string &name) { loadedScenes().erase(name); }

void UISceneController::SetUISceneInfo(bool) { eng::NotBuilt("UISceneController::SetUISceneInfo"); }
