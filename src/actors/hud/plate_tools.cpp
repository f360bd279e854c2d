/*
 * Wraps map, plot, table, text and UI calls for the head-up plates and keeps no state of its own.
 * The scene and plot queries fetch their manager anew on each call and answer 0 or false while
 * there is none, so callers need no test for it.
 */
#include "actors/hud/plate_tools.h"

#include "core/log/composite_format.h"
#include "core/tables/data_list_manager.h"
#include "core/texts/text.h"
#include "engine/core/value.h"
#include "engine/scene/transform.h"
#include "ui/widgets/ui_event_listener.h"
#include "world/map/map_manager.h"
#include "world/plot/plot_manager.h"

namespace hud {

std::shared_ptr<DataProperty::Data> Row(const std::string &table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

std::shared_ptr<DataProperty::Data> Row(const std::string &table, const std::string &name) {
    return DataProperty::DataListManager::Inst().GetData(table, name);
}

std::int32_t SceneType() {
    auto map = MapManager::Inst();
    return map ? map->sceneType : 0;
}

bool IsDungeonMap() {
    auto map = MapManager::Inst();
    return map && map->isDungeonMap;
}

bool IsHuntingBossScene() {
    auto map = MapManager::Inst();
    return map && map->IsHuntingBossScene();
}

bool IsPlotPlaying() {
    auto plot = PlotManager::Inst();
    return plot && plot->isPlayPlot;
}

// Arguments count from 0 in list order: "{0}/{1}" with "3" and "5" gives "3/5".
std::string FillFormat(const std::string &format, std::initializer_list<std::string> args) {
    eng::Value::List values;
    for (const auto &arg : args) values.emplace_back(arg);
    return core::CompositeFormat(format, values);
}

std::string RichColor(const std::string &color, const std::string &text) {
    // The markup itself comes from the text entry, which receives the colour as argument 0 and the
    // text as argument 1.
    return FillFormat(TEXT::LABEL("Rich_Color"), {color, text});
}

void SetActive(const eng::Handle<eng::Object> &object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

void OnClick(const eng::Handle<eng::Object> &object, std::function<void()> handler) {
    if (!object) return;
    auto listener = UIEventListener::Get(object);
    if (!listener) return;
    // Assigning replaces the handler set before, so repeated calls do not stack up. The handler
    // must not be empty, since calling an empty std::function throws at the click.
    listener->onClick = [handler = std::move(handler)](eng::Handle<eng::Object>) { handler(); };
}

}  // namespace hud
