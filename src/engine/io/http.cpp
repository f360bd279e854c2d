/*
 * Runs GET requests on libcurl's multi interface and serves local addresses from the disk through
 * the same request object. One client for the process is built when the first network address is
 * requested, and it registers its own poller. During a poll, libcurl's callbacks write status line
 * and body straight into the request, and they can end a transfer by storing a refusal and
 * returning 0. A finished transfer is read out, released and only then completed. No lock guards
 * the shared maps, so starting, aborting and polling belong on one thread.
 */
#include "engine/io/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/io/address.h"
#include "engine/io/files.h"
#include "engine/io/poll.h"

namespace eng {

/// The one multi handle of the process and the requests it runs.
struct HttpClientAccess {
    CURLM *multi = nullptr;
    // Owns each request while libcurl holds raw pointers to it, so a caller may drop its own
    // pointer without the callbacks losing their target.
    std::unordered_map<CURL *, std::shared_ptr<HttpRequest>> running;
    // libcurl writes into these strings during a transfer. Map elements keep their place when the
    // table grows, so the addresses handed over stay valid until the entry is erased.
    std::unordered_map<CURL *, std::string> error_buffers;

    static HttpClientAccess &Get() {
        static HttpClientAccess client;
        return client;
    }

    HttpClientAccess() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        AddPoller([this] { Poll(); });
    }

    // Easy handles have to leave the multi handle before it is cleaned up. Requests still running
    // are let go without being completed.
    ~HttpClientAccess() {
        while (!running.empty()) Release(running.begin()->first);
        curl_multi_cleanup(multi);
    }

    static std::size_t OnBody(char *data, std::size_t size, std::size_t count, void *user) {
        auto *request = static_cast<HttpRequest *>(user);
        const std::size_t bytes = size * count;
        // Counts real bytes, which also covers replies that announce no length, such as chunked
        // ones. A body of exactly max_bytes passes; the piece that would go past it is dropped
        // whole.
        if (request->body_.size() + bytes > request->options_.max_bytes) {
            request->refusal_ = "the body is longer than the bound of " +
                                std::to_string(request->options_.max_bytes) + " bytes";
            return 0;  // ends the transfer as a write error
        }
        request->body_.insert(request->body_.end(), data, data + bytes);
        return bytes;
    }

    /// The value of a header line when it is the named header (names ignore case).
    static std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
        // `name` has to be given in lower case, since only the line's letters are lowered. For
        // "Content-Length: 42" and "content-length", the colon is at index 14 and the value is
        // "42".
        if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return std::nullopt;
        std::string_view value = line.substr(name.size() + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        return value;
    }

    /// A status line "HTTP/<version> 3xx ...".
    static bool IsRedirect(std::string_view status_line) {
        // In "HTTP/1.1 302 Found" the first space is at index 8, so the digit at index 9 decides.
        const std::size_t space = status_line.find(' ');
        return space != std::string_view::npos && space + 1 < status_line.size() &&
               status_line[space + 1] == '3';
    }

    static bool IsIdentity(std::string_view coding) {
        // An empty value names no coding and counts as identity; any other length than that of
        // "identity" is refused at once.
        if (coding.size() != 8) return coding.empty();
        for (std::size_t i = 0; i < coding.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(coding[i])) != "identity"[i]) return false;
        return true;
    }

    /// Refuses what the request did not ask for: a content encoding (the client asks for
    /// none and inflates nothing), a transfer coding other than chunked, and a body
    /// announced longer than the bound.
    static std::string Refusal(const HttpRequest &request, std::string_view line) {
        if (auto coding = HeaderValue(line, "content-encoding"); coding && !IsIdentity(*coding))
            return "the reply came in the content encoding \"" + std::string(*coding) +
                   "\", which was not asked for";
        if (auto coding = HeaderValue(line, "transfer-encoding")) {
            std::string lower(*coding);
            for (char &c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (lower != "chunked" && !IsIdentity(lower))
                return "the reply came in the transfer coding \"" + std::string(*coding) +
                       "\", which was not asked for";
        }
        if (auto length = HeaderValue(line, "content-length")) {
            std::uint64_t announced = 0;
            auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), announced);
            // A number too large for 64 bits is refused like one above the bound. With the default
            // bound, 8388608 passes and 8388609 does not. Text that does not start with a digit is
            // no announced length here and is left to libcurl.
            if (error == std::errc::result_out_of_range ||
                (error == std::errc() && announced > request.options_.max_bytes))
                return "the reply announced " + std::string(*length) + " bytes, more than the bound of " +
                       std::to_string(request.options_.max_bytes);
        }
        return "";
    }

    static std::size_t OnHeader(char *data, std::size_t size, std::size_t count, void *user) {
        auto *request = static_cast<HttpRequest *>(user);
        std::string_view line(data, size * count);
        // libcurl hands over one header line per call, status lines included, so this branch marks
        // the start of a new response.
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
            request->status_line_ = std::string(line);
            // Each response of a redirect chain starts afresh.
            request->body_.clear();
            request->content_length_.reset();
            return size * count;
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        // A redirect's own headers do not count: its body is never taken.
        if (IsRedirect(request->status_line_)) return size * count;
        // Checked as the headers arrive, so an unwanted reply ends before its body is taken.
        std::string refusal = Refusal(*request, line);
        if (refusal.empty()) return size * count;
        request->refusal_ = std::move(refusal);
        return 0;  // ends the transfer as a write error
    }

    void Start(const std::shared_ptr<HttpRequest> &request) {
        CURL *easy = curl_easy_init();
        if (!easy) {
            // Completed in the next poll, so that the caller of Get holds the request before it
            // finishes.
            RunNextPoll(
                [request] { request->Complete(HttpRequest::Result::ConnectionError, "cannot start"); });
            return;
        }
        std::string &errors = error_buffers[easy];
        // Filled with zeros, so reading it as a C string gives empty text when libcurl wrote no
        // message.
        errors.assign(CURL_ERROR_SIZE, '\0');
        curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        // A redirect never reaches a local file or another scheme.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // No Accept-Encoding goes out and nothing is inflated: what arrives is what counts
        // against the bound.
        curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        // libcurl removes the chunked framing, so OnBody receives and counts only the payload.
        curl_easy_setopt(easy, CURLOPT_HTTP_TRANSFER_DECODING, 1L);
        // libcurl checks an announced length against the same bound; OnBody covers the replies
        // that announce none.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request->options_.max_bytes));
        if (request->options_.low_speed_bytes > 0 && request->options_.low_speed_seconds > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, request->options_.low_speed_bytes);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, request->options_.low_speed_seconds);
        }
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errors.data());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
        // libcurl takes 0 as no limit, so a tiny timeout is rounded up: 0.0004 seconds becomes 1
        // ms.
        if (request->options_.timeout_seconds > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                             long(std::max(1.0, std::ceil(request->options_.timeout_seconds * 1000.0))));
        request->handle_ = easy;
        // Entered before the handle joins the multi handle, so the request is owned before any
        // callback can run.
        running[easy] = request;
        curl_multi_add_handle(multi, easy);
    }

    /// Takes the transfer out of the multi handle; the request stays alive for the caller.
    std::shared_ptr<HttpRequest> Release(CURL *easy) {
        auto found = running.find(easy);
        std::shared_ptr<HttpRequest> request = found == running.end() ? nullptr : found->second;
        if (found != running.end()) running.erase(found);
        // The order matters: the handle leaves the multi handle, then is freed, and only then does
        // its error buffer go, since libcurl may write there until the cleanup.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        error_buffers.erase(easy);
        // A null handle tells Abort that no transfer is left to stop.
        if (request) request->handle_ = nullptr;
        return request;
    }

    void Finish(CURL *easy, CURLcode code) {
        // Message and status are copied out first, because Release frees both the buffer and the
        // handle. libcurl's general text for the code fills in when the buffer stayed empty.
        std::string transfer_error = error_buffers[easy].c_str();
        if (transfer_error.empty() && code != CURLE_OK) transfer_error = curl_easy_strerror(code);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::shared_ptr<HttpRequest> request = Release(easy);
        if (!request) return;
        request->status_ = status;
        // A refusal reaches libcurl only as a write error, so the stored reason replaces that
        // text, which would not say why.
        if (code != CURLE_OK && !request->refusal_.empty()) transfer_error = request->refusal_;
        if (code == CURLE_FILESIZE_EXCEEDED)
            transfer_error = "the reply announced more bytes than the bound of " +
                             std::to_string(request->options_.max_bytes);
        // The transfer's outcome goes before the status: a 404 whose body breaks off is a
        // connection error, while a complete 404 is a protocol error and keeps its body.
        if (code != CURLE_OK) {
            request->Complete(HttpRequest::Result::ConnectionError, transfer_error);
        } else if (status >= 400) {
            request->Complete(HttpRequest::Result::ProtocolError, request->status_line_.empty()
                                                                      ? "HTTP " + std::to_string(status)
                                                                      : request->status_line_);
        } else {
            request->Complete(HttpRequest::Result::Success, "");
        }
    }

    void Poll() {
        if (running.empty()) return;
        int still_running = 0;
        curl_multi_perform(multi, &still_running);
        // libcurl gives -1 while the length is unknown, and the progress then stays as it was.
        // With 2 MiB of 8 MiB received it becomes 0.25. A length of 0 is left out to avoid
        // dividing by it.
        for (auto &[easy, request] : running) {
            curl_off_t length = -1;
            if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
                length >= 0)
                request->content_length_ = std::uint64_t(length);
            if (request->content_length_ && *request->content_length_ > 0)
                request->SetProgress(float(request->body_.size()) / float(*request->content_length_));
        }
        int queued = 0;
        // Finish gets handle and result as values, because removing a handle from the multi handle
        // makes its message invalid.
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
        }
    }
};

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string_view url, HttpOptions options) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->url_ = std::string(url);
    request->options_ = options;
    ResolvedAddress resolved = ResolveAddress(url);
    switch (resolved.kind) {
        case ResolvedAddress::Kind::Network:
            HttpClientAccess::Get().Start(request);
            break;
        case ResolvedAddress::Kind::LocalFile:
            // The captured pointer keeps the request alive until the poll, even if the caller lets
            // go of it.
            RunNextPoll([request, file = resolved.file] {
                std::error_code size_error;
                const std::uintmax_t size = std::filesystem::file_size(file, size_error);
                // The size is tested first so that a file past the bound is never loaded. If the
                // size cannot be found, ReadFile goes ahead and supplies the reason.
                if (!size_error && size > request->options_.max_bytes) {
                    request->Complete(Result::ConnectionError,
                                      "the file's " + std::to_string(size) +
                                          " bytes are more than the bound of " +
                                          std::to_string(request->options_.max_bytes));
                    return;
                }
                std::string why;
                auto bytes = ReadFile(file, &why);
                if (!bytes) {
                    request->Complete(Result::ConnectionError, why);
                    return;
                }
                // A local read takes on the status of a successful reply, so callers need no
                // separate path for files.
                request->status_ = 200;
                request->content_length_ = bytes->size();
                request->body_ = std::move(*bytes);
                request->Complete(Result::Success, "");
            });
            break;
        case ResolvedAddress::Kind::Invalid:
            RunNextPoll([request, why = resolved.error] { request->Complete(Result::ConnectionError, why); });
            break;
    }
    return request;
}

HttpRequest::~HttpRequest() = default;

void HttpRequest::Abort() {
    if (isDone()) return;
    if (handle_) {
        // Release takes the request out of the map, so `self` may be its last owner and keeps this
        // object alive through Complete.
        auto self = HttpClientAccess::Get().Release(static_cast<CURL *>(handle_));
        if (self) self->Complete(Result::ConnectionError, "aborted");
        return;
    }
    // Without a handle there is no transfer to stop, as with a local read still waiting for its
    // poll.
    Complete(Result::ConnectionError, "aborted");
}

void HttpRequest::Complete(Result result, std::string error) {
    // The first outcome stands, and a later one is dropped. Result and error are set before
    // Finish() so that they are in place when the operation counts as done.
    if (isDone()) return;
    result_ = result;
    error_ = std::move(error);
    Finish();
}

}  // namespace eng
