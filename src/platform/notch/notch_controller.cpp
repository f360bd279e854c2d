#include "platform/notch/notch_controller.h"

#include <fmt/format.h>

#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/io/folders.h"
#include "engine/io/preferences.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/notch/ui_adapter_util.h"
#include "platform/ports.h"

namespace {
eng::Handle<NotchController> current;
constexpr float kDefaultWidth = 130;
constexpr float kDefaultHeight = 550;
constexpr float kSmallestHeight = 0.2f;
/// Where an editor run keeps the exported model table, relative to the package folder.
constexpr const char *kTableFile = "/../../../Excel/Client/_output/Device/NotchAdapter.csv";

void RaiseMask(NotchController::Dir dir) {
    CustomEventSystem::EventManager::Dispatch("ON_NOTCH_MASK", eng::Value(int(dir)));
}
}  // namespace

/// The image of a child by name and its rectangle.
void FindImage(const eng::Object &root, const char *name, eng::Handle<eng::UIImage> &image,
               eng::Handle<eng::RectTransform> &rect) {
    eng::Handle<eng::Transform> child = root.transform()->Find(name);
    if (!child) return;
    image = child->GetComponent<eng::UIImage>();
    rect = child->GetComponent<eng::RectTransform>();
}

eng::Handle<NotchController> NotchController::Current() { return current; }

void NotchController::Awake() {
    current = eng::Handle<NotchController>(this);
    FindImage(*object(), "Image_BangOffset", bangOffset, bangOffsetRect);
    FindImage(*object(), "Bang", bang, bangRect);
    InitDic();
    OnLoadSave();
}

void NotchController::IsOpenObj() {
    object()->SetActive(eng::Preferences::Shared().GetInt("THE_NOTCH_ACTIVE", 0) > 0);
}

void NotchController::SetIsShowOther() {
    if (bangOffset) bangOffset->enabled(isShowOther);
}

void NotchController::SetBangSprite() {
    if (bang) bang->sprite(sprite);
}

float NotchController::ReferenceHeight() const {
    if (auto scaler = object()->GetComponentInParent<eng::CanvasScaler>(true))
        return scaler->referenceResolution().y;
    auto &screen = PlatformPorts::Installed().screen;
    return screen ? screen->referenceHeight() : 0.0f;
}

void NotchController::InitDic() {
    if (!bangSizeDic.empty()) return;
    auto &tables = DataProperty::DataListManager::Inst();
    tables.ParseCSV(eng::Folders::package().string() + kTableFile, "");
    if (auto table = tables.GetDataList("NotchAdapter"))
        for (auto &[id, row] : table->GetEnumerator())
            if (row->Name()) bangSizeDic.insert_or_assign(*row->Name(), row);
}

std::optional<std::string> NotchController::FirstModel() const {
    if (bangSizeDic.empty()) return std::nullopt;
    return bangSizeDic.begin()->first;
}

std::vector<std::string> NotchController::GetNotchConfig() const {
    std::vector<std::string> names;
    for (auto &[name, row] : bangSizeDic) names.push_back(name);
    return names;
}

void NotchController::OnLoadSave() {
    std::string saved = eng::Preferences::Shared().GetString("THE_NOTCH_VALUE");
    if (saved.empty()) {
        if (!notchMode || notchMode->empty() || *notchMode == "0") notchMode = FirstModel();
        return;
    }
    auto parts = CommonUtility::SplitText(saved, ":", true);
    if (parts.size() < 3) {
        BrenicLog::LogUtil::Error("NotchController", "OnLoadSave",
                                  eng::Value("THE_NOTCH_VALUE is not state:dir:model: " + saved));
        return;
    }
    state = State(OKTUtil::ToInt(parts[0]));
    dir = Dir(OKTUtil::ToInt(parts[1]));
    notchMode = parts[2];
    if (notchMode->empty() || *notchMode == "0") notchMode = FirstModel();
    flag = true;
    SetTestState();
}

void NotchController::SaveNotchSetting(bool isActive) {
    auto &preferences = eng::Preferences::Shared();
    preferences.SetString("THE_NOTCH_VALUE",
                          fmt::format("{}:{}:{}", int(state), int(dir), notchMode.value_or("")));
    preferences.Save();
    preferences.SetInt("THE_NOTCH_ACTIVE", isActive ? 1 : 0);
    preferences.Save();
}

void NotchController::SetTestState() {
    SaveNotchSetting(flag);
    object()->SetActive(flag);
    CFG::notchDebug = flag;
    if (flag) {
        state = State::Show;
        SetBangState();
        SetNotchSize();
        SetBangDir();
    } else {
        UIAdapterUtil::adapterLeftSize = {-1, 0};
        UIAdapterUtil::adapterRightSize = {-1, 0};
    }
    RaiseMask(dir);
}

void NotchController::SetNotchSize() {
    if (!CFG::notchDebug) return;
    float width = kDefaultWidth;
    if (notchMode)
        if (auto *row = bangSizeDic.get(*notchMode)) width = (*row)->GetFloat("size");
    if (height < kSmallestHeight) height = kDefaultHeight;
    if (bangRect) bangRect->sizeDelta({width, height});
    if (bangOffsetRect) bangOffsetRect->sizeDelta({width, ReferenceHeight()});
    UIAdapterUtil::InitAdapterSize();
    RaiseMask(dir);
}

void NotchController::SetBangDir() {
    if (!CFG::notchDebug) return;
    std::optional<eng::Vec2> anchor;
    if (dir == Dir::Right) anchor = eng::Vec2(1, 0.5f);
    if (dir == Dir::Left) anchor = eng::Vec2(0, 0.5f);
    for (auto &rect : {bangRect, bangOffsetRect}) {
        if (!rect || !anchor) continue;
        rect->anchorMin(*anchor);
        rect->anchorMax(*anchor);
        rect->pivot(*anchor);
    }
    UIAdapterUtil::InitAdapterSize();
    for (auto &rect : {bangRect, bangOffsetRect})
        if (rect) rect->anchoredPosition({0, 0});
    RaiseMask(dir);
}

void NotchController::SetBangState() {
    if (!CFG::notchDebug) return;
    if (bang && state == State::Hide) bang->enabled(false);
    if (bang && state == State::Show) bang->enabled(true);
    UIAdapterUtil::InitAdapterSize();
    RaiseMask(dir);
}
