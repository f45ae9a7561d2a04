#pragma once

#include "Platform/Async/Continuation.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponse.h"
#include "Platform/Http/URLError.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace lyrewave::detail {

/// What a transfer hands its one waiter: a value rather than an exception, so that the error is made on the
/// waiter's thread, and not copyable, so that the body is moved and never copied.
using HttpOutcome = std::unique_ptr<std::variant<HttpResponse, URLError>>;

class HttpSharedOptions;

/// One request on its own transfer handle, and what has come of it so far. Its callbacks run on the
/// session's thread.
class HttpTransfer {
public:
    /// Keeps a large body from waiting for "100 Continue".
    static constexpr const char* noExpectation = "Expect:";

    /// Takes over `handle`, a new or reset transfer handle, also when it throws. `options` outlive it.
    HttpTransfer(HttpRequest request, void* handle, const HttpSharedOptions& options,
                 Continuation<HttpOutcome> result);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer();

    [[nodiscard]] void* handle() const { return easy_; }
    /// Gives up the handle, once the transfer has ended and been settled, for the next transfer.
    [[nodiscard]] void* takeHandle() { return std::exchange(easy_, nullptr); }

    /// Settles the result from the transfer library's outcome.
    void finish(int result);
    /// Settles the result as cancelled, when nothing else did.
    void cancel();

private:
    void configure(const HttpSharedOptions& options);
    void settle(std::variant<HttpResponse, URLError> outcome);
    void release();

    /// Ends the transfer once no byte has moved for the idle time-out. The library's own low-speed limit
    /// averages over several seconds, and would end an idle transfer up to five seconds late.
    static int checkProgress(void* transfer, std::int64_t, std::int64_t received, std::int64_t,
                             std::int64_t sent);
    static std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* transfer);
    static std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* transfer);

    /// False ends the transfer.
    bool headLine(std::string_view line);
    bool endOfHead();
    /// The head so far; the final one takes the fields rather than copy them.
    [[nodiscard]] HttpHead currentHead(HttpHeaders headers) const;

    HttpRequest request_;
    Continuation<HttpOutcome> result_;
    void* easy_ = nullptr;
    void* url_ = nullptr;
    /// The request's own fields; null when it sends the shared ones.
    void* ownFields_ = nullptr;

    int status_ = 0;
    HttpHeaders headers_;
    std::optional<HttpHead> head_;
    std::optional<std::uint64_t> limit_;
    Bytes body_;
    HttpEnd end_ = HttpEnd::complete;

    std::chrono::steady_clock::time_point lastActivity_ = std::chrono::steady_clock::now();
    std::int64_t received_ = 0;
    std::int64_t sent_ = 0;
    bool hasIdled_ = false;
};

} // namespace lyrewave::detail
