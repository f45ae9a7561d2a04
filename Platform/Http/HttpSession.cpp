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
    const Continuation<HttpResponse> result;
    const std::uint64_t transfer = worker->submit(std::move(request), result);
    // The wait may also end by itself on cancellation; settling it here as a cancellation too keeps either
    // outcome quiet and the same.
    const std::stop_callback onCancel(cancellation, [worker, transfer, result] {
        worker->cancel(transfer);
        result.fail(std::make_exception_ptr(CancellationError()));
    });
    try {
        co_return co_await result;
    } catch (const CancellationError&) {
        throw URLError(URLError::cancelled);
    }
}

} // namespace lyrewave
