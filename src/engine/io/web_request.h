#pragma once
/// A web request for the scripts, on the engine's HTTP client: GET requests (and local
/// files), polled once a frame; the result arrives in the download handler. Sending gives
/// the operation to wait for. Other methods fail when sent, since the client speaks GET.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/time/async_operation.h"

namespace eng {

class HttpRequest;

/// What a request received.
class REFLECTED DownloadHandler {
public:
    virtual ~DownloadHandler() = default;
    std::vector<std::uint8_t> data() const { return data_; }
    std::string text() const { return std::string(data_.begin(), data_.end()); }
    bool isDone() const { return done_; }

    HIDDEN void Receive(std::vector<std::uint8_t> data);

private:
    std::vector<std::uint8_t> data_;
    bool done_ = false;
};

/// What a request sends with it.
class REFLECTED UploadHandler {
public:
    std::vector<std::uint8_t> data;
    std::string contentType;
};

class REFLECTED WebRequest {
public:
    static constexpr const char *kGet = "GET";

    WebRequest() = default;
    WebRequest(const std::string &url, const std::string &method) : url(url), method(method) {}
    /// A GET of the address with a download handler.
    static std::shared_ptr<WebRequest> Get(const std::string &url);

    std::string url;
    std::string method = kGet;
    /// Seconds for the whole transfer; 0 (or less) takes kDefaultTimeoutSeconds, so that no
    /// request waits for ever. The body is bounded as HttpOptions bounds it.
    int timeout = 0;
    static constexpr int kDefaultTimeoutSeconds = 100;
    std::shared_ptr<DownloadHandler> downloadHandler;
    std::shared_ptr<UploadHandler> uploadHandler;

    /// Starts the request (once); the operation finishes when the response is in.
    std::shared_ptr<AsyncOperation> SendWebRequest();
    void Abort();

    bool isDone() const { return state_->done; }
    /// The response's status code; 0 before one came.
    long responseCode() const { return state_->code; }
    /// Why it failed; "" on success.
    std::string error() const { return state_->error; }
    bool isNetworkError() const { return state_->done && !state_->error.empty() && state_->code == 0; }
    bool isHttpError() const { return state_->code >= 400; }
    float downloadProgress() const;
    std::uint64_t downloadedBytes() const;

private:
    // Shared with the transfer's completion, which may come after the request is gone.
    struct State {
        bool done = false;
        long code = 0;
        std::string error;
        std::shared_ptr<DownloadHandler> handler;
        std::shared_ptr<AsyncOperation> operation;
        void Finish(long status, std::string why);
    };
    std::shared_ptr<HttpRequest> http_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace eng
