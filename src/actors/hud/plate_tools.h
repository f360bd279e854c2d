#pragma once
/// Small steps the head-up plates share: finding their children, the table row by id,
/// the scene type, the task table's sprite choice and the click on a task icon.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace DataProperty {
class Data;
}

namespace hud {

/// The component T on the child at path below root; none when either is missing.
template <class T>
eng::Handle<T> ChildComponent(const eng::Handle<eng::Transform> &root, const std::string &path) {
    if (!root) return {};
    auto child = root->Find(path);
    return child ? child->object()->template GetComponent<T>() : eng::Handle<T>();
}

std::shared_ptr<DataProperty::Data> Row(const std::string &table, std::int32_t id);
std::shared_ptr<DataProperty::Data> Row(const std::string &table, const std::string &name);
/// The current scene's type; 0 without a map.
std::int32_t SceneType();
bool IsDungeonMap();
bool IsHuntingBossScene();
/// Whether a plot plays.
bool IsPlotPlaying();
/// "Rich_Color" filled with a colour and a text.
std::string RichColor(const std::string &color, const std::string &text);
/// {0}, {1}, ... of format filled with the texts.
std::string FillFormat(const std::string &format, std::initializer_list<std::string> args);
/// Sets the object's activity only when it differs.
void SetActive(const eng::Handle<eng::Object> &object, bool active);
/// The click handler of a tapped object.
void OnClick(const eng::Handle<eng::Object> &object, std::function<void()> handler);

}  // namespace hud
