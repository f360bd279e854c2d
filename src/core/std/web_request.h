#pragma once
/// The scripts' HTTP request objects: WebRequest.Create gives an HttpWebRequest for an
/// address; BeginGetResponse sends it on the engine's web request and calls back on the
/// main thread when the response is in, which the request then holds.

#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"

namespace eng {
class WebRequest;
}

namespace Std::Net {

class HttpWebRequest;

class REFLECTED WebRequest {
public:
    virtual ~WebRequest() = default;
    /// A request for the address (http, https or a local file).
    static std::shared_ptr<HttpWebRequest> Create(const std::string &requestUriString);

    std::string RequestUri;
    std::string Method = "GET";
    std::string ContentType;
    /// Milliseconds for the whole transfer; 0 takes the engine request's default.
    int Timeout = 100000;
};

class REFLECTED HttpWebRequest : public WebRequest {
public:
    std::string UserAgent;
    bool KeepAlive = true;

    /// Sends the request (once); `callback` runs when the response or the failure is in.
    void BeginGetResponse(eng::Callback<void()> callback);
    void Abort();

    bool isDone() const;
    /// The response's status code; 0 before one came or when the transfer failed.
    int StatusCode() const;
    std::string ResponseText() const;
    /// Why the request failed; "" on success.
    std::string Error() const;

private:
    std::shared_ptr<eng::WebRequest> request_;
};

}  // namespace Std::Net
