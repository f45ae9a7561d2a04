/*
 * Turns a transfer on the worker's thread into an awaitable result: `send` submits the request
 * with a continuation, awaits it, then returns the response or throws the error it holds.
 */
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
        throw CancellationError();
    // Held here and by the callback, so the worker stays alive even if the session goes during the
    // wait.
    const std::shared_ptr<detail::HttpWorker> worker = worker_;
    const Continuation<detail::HttpOutcome> result;
    // The callback needs this number, so it is registered afterwards; a stop requested in between
    // runs it at once.
    const std::uint64_t transfer = worker->submit(std::move(request), result);
    // The wait itself ends with the task's cancellation; this ends the transfer with it.
    const std::stop_callback onCancel(cancellation, [worker, transfer] { worker->cancel(transfer); });
    const detail::HttpOutcome outcome = co_await result;
    if (const auto* error = std::get_if<URLError>(outcome.get()))
        throw *error;
    co_return std::get<HttpResponse>(std::move(*outcome));
}

} // namespace lyrewave
