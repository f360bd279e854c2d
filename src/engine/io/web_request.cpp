/*
 * Puts a script-facing request on top of an HttpRequest. SendWebRequest creates the operation,
 * starts the transfer and registers a completion that hands the body to the download handler and
 * then records the status and error. The completion works on a shared State, from which the
 * request's getters read.
 */
#include "engine/io/web_request.h"

#include "engine/io/http.h"

namespace eng {

void DownloadHandler::Receive(std::vector<std::uint8_t> data) {
    data_ = std::move(data);
    done_ = true;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string &url) {
    auto request = std::make_shared<WebRequest>(url, kGet);
    request->downloadHandler = std::make_shared<DownloadHandler>();
    return request;
}

std::shared_ptr<AsyncOperation> WebRequest::SendWebRequest() {
    // A second call gives back the first operation and starts nothing.
    if (state_->operation) return state_->operation;
    state_->operation = std::make_shared<AsyncOperation>();
    // Fixed at sending: a handler assigned to the request later gets no data.
    state_->handler = downloadHandler;
    if (method != kGet) {
        // The operation returned is already finished, and its code of 0 makes this count as a
        // network error.
        state_->Finish(0, "the method " + method + " is not supported");
        return state_->operation;
    }
    HttpOptions options;
    options.timeout_seconds = double(timeout > 0 ? timeout : kDefaultTimeoutSeconds);
    http_ = HttpRequest::Get(url, options);
    std::shared_ptr<State> state = state_;
    http_->OnCompleted([state](AsyncOperation &done) {
        auto &http = static_cast<HttpRequest &>(done);
        if (state->handler) state->handler->Receive(http.body());
        state->Finish(http.status(), http.result() == HttpRequest::Result::Success ? "" : http.error());
    });
    return state_->operation;
}

void WebRequest::Abort() {
    if (http_ && !state_->done) http_->Abort();
}

float WebRequest::downloadProgress() const {
    if (state_->done) return 1;
    if (!http_) return 0;
    auto length = http_->content_length();
    // Without a known length progress stays 0 until it jumps to 1 at the end; with one, 50 of 200
    // bytes give 0.25.
    if (!length || *length == 0) return 0;
    return float(double(http_->bytes_received()) / double(*length));
}

std::uint64_t WebRequest::downloadedBytes() const { return http_ ? http_->bytes_received() : 0; }

void WebRequest::State::Finish(long status, std::string why) {
    done = true;
    code = status;
    error = std::move(why);
    // Comes last, so that code reacting to the finished operation finds the result in place.
    if (operation) operation->Finish();
}

}  // namespace eng
