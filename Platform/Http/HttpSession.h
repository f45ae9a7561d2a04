#pragma once

#include "Platform/Async/Task.h"
#include "Platform/Files/FileError.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponse.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

namespace detail {
class HttpWorker;
}

/// Sends requests over TLS that is verified against the system's trust store, reusing connections. It
/// keeps nothing on disk: no cookies, cache or list of secure hosts. Proxies come from `https_proxy` and
/// `no_proxy`.
///
/// Its one thread starts with the first request, and ends once the session and its transfers are gone.
/// Safe on any thread.
class HttpSession {
public:
    struct Settings {
        /// Certificates trusted in place of the system's.
        std::optional<Path> caFile;
        /// "HOST:PORT:ADDRESS:PORT" entries: a connection to HOST:PORT goes to ADDRESS:PORT instead, while
        /// URLs and the certificate's name check stay those of HOST.
        std::vector<std::string> connectTo;
    };

    explicit HttpSession(Settings settings = {});
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;
    ~HttpSession();

    /// The response, whatever its status, once the transfer has ended; on the executor of the awaiting
    /// task. Throws `URLError` when no response came. Cancelling the task ends the transfer at once,
    /// closing its connection, and throws `CancellationError`.
    [[nodiscard]] Task<HttpResponse> send(HttpRequest request) const;

private:
    std::shared_ptr<detail::HttpWorker> worker_;
};

} // namespace lyrewave
