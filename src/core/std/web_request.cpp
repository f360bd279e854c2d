/*
 * Wraps an engine web request that exists only once BeginGetResponse has run. Until then the
 * getters answer with false, 0 or empty text.
 */
#include "core/std/web_request.h"

#include "engine/io/confinement.h"
#include "engine/io/web_request.h"

namespace Std::Net {

std::shared_ptr<HttpWebRequest> WebRequest::Create(const std::string &requestUriString) {
    eng::ConfineAddress(requestUriString, "Std.Net.WebRequest.Create");
    auto request = std::make_shared<HttpWebRequest>();
    request->RequestUri = requestUriString;
    return request;
}

void HttpWebRequest::BeginGetResponse(eng::Callback<void()> callback) {
    // A second call does nothing, and its callback is dropped without running.
    if (request_) return;
    request_ = eng::WebRequest::Get(RequestUri);
    request_->method = Method;
    // The engine's timeout is in whole seconds, so this rounds up: 1500 ms becomes 2, and 1 ms
    // becomes 1 instead of 0, which would select the default.
    request_->timeout = Timeout > 0 ? (Timeout + 999) / 1000 : 0;
    request_->SendWebRequest()->OnCompleted([callback = std::move(callback)](eng::AsyncOperation &) {
        if (callback) callback();
    });
}

void HttpWebRequest::Abort() {
    // Before sending there is nothing to abort, and a later BeginGetResponse still sends.
    if (request_) request_->Abort();
}

bool HttpWebRequest::isDone() const { return request_ && request_->isDone(); }
int HttpWebRequest::StatusCode() const { return request_ ? int(request_->responseCode()) : 0; }
std::string HttpWebRequest::ResponseText() const {
    return request_ && request_->downloadHandler ? request_->downloadHandler->text() : "";
}
std::string HttpWebRequest::Error() const { return request_ ? request_->error() : ""; }

}  // namespace Std::Net
