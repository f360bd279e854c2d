#pragma once
/// The in-game log console of the stored template "LogView/Reporter": an overlay canvas
/// over the lower half of the screen with a dark backing and the newest log lines at the
/// bottom. It follows the engine's log from its creation until it is destroyed.

#include <deque>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Brenic::LogViewer {

class REFLECTED LogViewerReporter : public eng::Behaviour {
public:
    std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    int fontSize = 14;
    /// Lines kept; older ones drop off.
    int maxLines = 200;
    /// Drawn above every other canvas.
    int sortingOrder = 10000;
    /// Follows error lines only, and stays hidden until the first one: a development
    /// build's way of putting content errors on screen.
    HIDDEN bool errorsOnly = false;

    eng::Handle<eng::UIImage> backing;
    eng::Handle<eng::Text> label;

    HIDDEN const std::deque<std::string> &lines() const { return lines_; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Add(std::string line);
    /// The newest lines that fit the label's height.
    std::string Visible() const;

    int sink_ = 0;
    std::deque<std::string> lines_;
    bool dirty_ = true;
};

}  // namespace Brenic::LogViewer
