/*
 * Forwards page operations to the phone's plug-in as static calls that carry the object's name
 * first, and passes page messages back to the callback from Init. Until Init has run, and after
 * OnDestroy, nothing but Init reaches the plug-in.
 */
#include "platform/webview/web_view_object.h"

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/io/confinement.h"
#include "engine/scene/object.h"

namespace WebView {

eng::Value WebViewObject::Call(const char *method, eng::Value::List args) {
    return eng::GetDevice().CallStatic(kPluginClass, method, args);
}

void WebViewObject::Init(PageCallback onMessage) {
    // Stored before the plug-in is called, so a message arriving during "init" already finds it.
    onMessage_ = std::move(onMessage);
    Call("init", {object()->name});
    initialized_ = true;
}

void WebViewObject::LoadURL(const std::string &url) {
    eng::ConfineAddress(url, "WebView.WebViewObject.LoadURL");
    if (!initialized_) {
        eng::LogWarning("WebViewObject.LoadURL before Init: " + url);
        return;
    }
    // Recorded only for addresses actually sent; a load refused before Init keeps the old value.
    url_ = url;
    Call("loadURL", {object()->name, url});
}

void WebViewObject::EvaluateJS(const std::string &js) {
    if (initialized_) Call("evaluateJS", {object()->name, js});
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
    if (initialized_) Call("setMargins", {object()->name, left, top, right, bottom});
}

void WebViewObject::SetVisibility(bool visible) {
    // Remembered even before Init, when the plug-in is not told.
    visible_ = visible;
    if (initialized_) Call("setVisibility", {object()->name, visible});
}

void WebViewObject::CallFromJS(const std::string &message) {
    // The callback may drop this view; keep a copy to call.
    PageCallback callback = onMessage_;
    if (callback) callback(message);
}

void WebViewObject::OnDestroy() {
    if (initialized_) Call("destroy", {object()->name});
    initialized_ = false;
}

}  // namespace WebView
