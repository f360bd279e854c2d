#pragma once
/// HTTP GET requests, advanced once a frame by PollIo and never blocking. Certificates
/// are verified on https. The local addresses of address.h are read from the disk
/// instead (in the next poll); a redirect may lead only to http or https. Every request
/// is bounded: its body has a most size, a transfer that stays slower than a lowest speed
/// for a window fails, and no content encoding is asked for, so a reply that comes
/// encoded all the same is refused rather than inflated.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/async_operation.h"

namespace eng {

struct HttpOptions {
    static constexpr std::uint64_t kDefaultMaxBytes = 8u << 20;

    double timeout_seconds = 0;  ///< For the whole transfer; 0 means none.
    /// The most body bytes taken. A reply that announces more, or whose body grows past
    /// it, fails as a connection error that says so.
    std::uint64_t max_bytes = kDefaultMaxBytes;
    /// A transfer that moves fewer than `low_speed_bytes` a second over `low_speed_seconds`
    /// seconds fails as a connection error; either at 0 turns the check off.
    long low_speed_bytes = 1;
    long low_speed_seconds = 60;
};

class HttpRequest : public AsyncOperation {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError };

    /// Starts a GET. An empty or unusable address fails in the next poll.
    static std::shared_ptr<HttpRequest> Get(std::string_view url, HttpOptions options = {});
    ~HttpRequest() override;

    const std::string &url() const { return url_; }
    Result result() const { return result_; }
    /// The last response's status code (200 for a local file read); 0 when none came.
    long status() const { return status_; }
    /// Why the request failed ("" on success): the transfer's error, or the status line.
    const std::string &error() const { return error_; }
    std::uint64_t bytes_received() const { return body_.size(); }
    /// The length the server announced, when it did.
    std::optional<std::uint64_t> content_length() const { return content_length_; }
    const std::vector<std::uint8_t> &body() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }

    /// Stops the transfer; it finishes as a connection error "aborted".
    void Abort();

private:
    friend struct HttpClientAccess;
    HttpRequest() = default;
    void Complete(Result result, std::string error);

    std::string url_;
    HttpOptions options_;
    Result result_ = Result::InProgress;
    long status_ = 0;
    std::string error_;
    std::string status_line_;
    std::string refusal_;  ///< Why the client itself ended the transfer.
    std::optional<std::uint64_t> content_length_;
    std::vector<std::uint8_t> body_;
    void *handle_ = nullptr;  ///< The transfer's handle while it runs.
};

}  // namespace eng
