#pragma once
/// A web page over the game, shown by the phone's web view plug-in. The component asks the
/// phone's side to open a view for its object, load addresses, run script in the page and
/// place or hide the view; what the page sends back arrives as the message "CallFromJS" to
/// the component's object and goes to the callback given at Init. The desktop answers from
/// its settings and records the calls.

#include <string>

#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace WebView {

class REFLECTED WebViewObject : public eng::Behaviour {
public:
    using PageCallback = eng::Callback<void(const std::string &)>;
    static constexpr const char *kPluginClass = "com.brenicgame.webview.WebViewPlugin";

    /// Opens the view for this object; `onMessage` hears what the page sends.
    void Init(PageCallback onMessage);
    void LoadURL(const std::string &url);
    void EvaluateJS(const std::string &js);
    /// Margins from the screen's edges, in pixels.
    void SetMargins(int left, int top, int right, int bottom);
    void SetVisibility(bool visible);
    bool GetVisibility() const { return visible_; }
    bool isInitialized() const { return initialized_; }
    const std::string &url() const { return url_; }

    /// The phone's side: a text the page sent.
    void CallFromJS(const std::string &message);

protected:
    void OnDestroy() override;

private:
    eng::Value Call(const char *method, eng::Value::List args);

    PageCallback onMessage_;
    std::string url_;
    bool initialized_ = false;
    bool visible_ = false;
};

}  // namespace WebView
