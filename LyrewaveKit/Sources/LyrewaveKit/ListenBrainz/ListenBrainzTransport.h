#pragma once

#include "Platform/Async/Task.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponse.h"
#include "Platform/Http/HttpSession.h"

#include <functional>
#include <memory>

namespace lyrewave {

/// The account's one door to the network: it sends a request as it was built and gives back the answer
/// of any status. Judging the status is the caller's work.
struct ListenBrainzTransport {
    /// Throws `URLError` when no answer came, and `CancellationError`.
    std::function<Task<HttpResponse>(HttpRequest)> send;

    /// Over the session, each transfer limited to 45 s in all.
    [[nodiscard]] static ListenBrainzTransport session(std::shared_ptr<const HttpSession> session);
};

} // namespace lyrewave
