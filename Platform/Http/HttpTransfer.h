#pragma once

#include "Platform/Async/Continuation.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponse.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Http/URLError.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace lyrewave::detail {

/// What a transfer hands its one waiter: a value rather than an exception, so that the error is made on the
/// waiter's thread, and not copyable, so that the body is moved and never copied.
using HttpOutcome = std::unique_ptr<std::variant<HttpResponse, URLError>>;

/// One request on its own transfer handle, and what has come of it so far. Its callbacks run on the
/// session's thread.
class HttpTransfer {
public:
    HttpTransfer(HttpRequest request, const HttpSession::Settings& settings, const std::string& userAgent,
                 Continuation<HttpOutcome> result);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer();

    [[nodiscard]] void* handle() const { return easy_; }

    /// Settles the result from the transfer library's outcome.
    void finish(int result);
    /// Settles the result as cancelled, when nothing else did.
    void cancel();

private:
    void configure(const HttpSession::Settings& settings, const std::string& userAgent);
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
    [[nodiscard]] HttpHead currentHead() const;

    HttpRequest request_;
    Continuation<HttpOutcome> result_;
    void* easy_ = nullptr;
    void* url_ = nullptr;
    void* headerList_ = nullptr;
    void* connectTo_ = nullptr;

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
