#include "Platform/Http/HttpSession.h"

#include "Platform/Http/HttpWorker.h"
#include "Platform/Http/URLError.h"

#include <stop_token>

namespace lyrewave {

HttpSession::HttpSession(Settings settings)
    : worker_(std::make_shared<detail::HttpWorker>(std::move(settings))) {}

HttpSession::~HttpSession() = default;

Task<HttpResponse> HttpSession::send(HttpRequest request) const {
    const std::stop_token cancellation = co_await CurrentCancellation{};
    if (cancellation.stop_requested())
        throw URLError(URLError::cancelled);
    const std::shared_ptr<detail::HttpWorker> worker = worker_;
    const Continuation<detail::HttpOutcome> result;
    const std::uint64_t transfer = worker->submit(std::move(request), result);
    // The wait may also end by itself on cancellation, with `CancellationError`; either way the transfer
    // is removed at once and the caller sees the same error.
    const std::stop_callback onCancel(cancellation, [worker, transfer, result] {
        worker->cancel(transfer);
        result.resume(std::make_unique<std::variant<HttpResponse, URLError>>(URLError(URLError::cancelled)));
    });
    detail::HttpOutcome outcome;
    try {
        outcome = co_await result;
    } catch (const CancellationError&) {
        throw URLError(URLError::cancelled);
    }
    if (const auto* error = std::get_if<URLError>(outcome.get()))
        throw *error;
    co_return std::get<HttpResponse>(std::move(*outcome));
}

} // namespace lyrewave
