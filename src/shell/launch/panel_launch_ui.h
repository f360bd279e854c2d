#pragma once
/// The progress screen of the first scene: one text of the launch tips table per start-up
/// state, a bar with its percentage, the megabytes done and due while files download, and
/// the version line. It learns the state only from "SET_GAME_ENTRY_STATE", starts the final
/// loading by raising "START_INIT_GAME" when the state becomes PRELOAD_RES, and opens the
/// retry-or-quit dialog for the start-up steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/scene/behaviour.h"
// Whole types: the type registry reads the stored references' classes.
#include "engine/scene/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/widgets/ui_animation.h"

namespace DataProperty {
class DataList;
}

namespace GameEntry {

class REFLECTED Panel_LaunchUI : public eng::Behaviour {
public:
    static constexpr const char *kTemplate = "ABLoading/Panel_LaunchUI";
    static constexpr const char *kTipsTable = "StartGameTips";
    static constexpr const char *kTipsText = "XML/Local/StartGameTips";

    eng::Handle<eng::TextMeshLabel> processLabel;
    eng::Handle<eng::Slider> processSlider;
    eng::Handle<eng::TextMeshLabel> processAnimLabel;
    /// The waiting animation; it plays its clip "Loading" in a loop from the panel's start.
    eng::Handle<ImageAnim> loadingAnim;
    eng::Handle<eng::TextMeshLabel> tipsLabel;
    eng::Handle<eng::TextMeshLabel> versionLabel;

    void InitLaunchTips();
    void UpdateBgImageSize();
    std::string GetLaunchStr(const std::string &key) const;
    void ShowLaunchTips(const eng::Value &param);
    void StartInitGame();
    void SetProcess(std::int32_t current, std::int32_t total);
    void SetPreloadResProcess(float current, float total);
    void SetVersion(const std::string &version, const std::string &resModelVersion);
    HIDDEN void OpenTipsDetails(const std::string &tipsDetails, std::function<void()> confirmCallback,
                                std::function<void()> cancelCallback);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetBar(float value);
    void ShowBar(bool shown);

    std::shared_ptr<DataProperty::DataList> tipsConfigList;
};

}  // namespace GameEntry
