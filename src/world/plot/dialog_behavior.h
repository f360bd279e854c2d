#pragma once
/// A cutscene clip that raises a dialog in the cutscene panel and, when asked, holds the
/// timeline at the clip's end until the scripts end that dialog.

#include <cstdint>
#include <memory>

#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "world/plot/plot_base_behavior.h"

class REFLECTED DialogBehavior : public PlotBaseBehavior {
public:
    /// The timeline waits for the dialog.
    bool requirePause = false;
    /// Still waiting.
    bool pausePlot = false;
    std::int32_t dialogId = 0;
    /// The local player's back ornament slides aside first.
    bool isDialogWithBack = false;

    DialogBehavior() = default;
    DialogBehavior(const DialogBehavior &other);
    DialogBehavior &operator=(const DialogBehavior &other);
    ~DialogBehavior() override;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<DialogBehavior>(*this);
    }
    void OnPlayableCreate(const eng::PlayableFrame &frame) override;
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
    void OnBehaviourPause(const eng::PlayableFrame &frame) override;
    void OnPlayableDestroy(const eng::PlayableFrame &frame) override;

private:
    void OnDialogEnd(const eng::Value &dialog);
    void StopListening();
    bool listening_ = false;
};
