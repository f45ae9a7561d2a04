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

/// One request on its own transfer handle, and what has come of it so far. It follows redirects itself, one
/// hop at a time on the same handle, so that no hop is made that the request's veto has not seen. Its
/// callbacks run on the session's thread.
class HttpTransfer {
public:
    /// Keeps a large body from waiting for "100 Continue".
    static constexpr const char* noExpectation = "Expect:";
    /// Bytes of a redirect's own body read at most, and never kept: a short note is read to its end, so that
    /// its connection can carry the next hop; past this, the connection is closed and the redirect followed
    /// at once.
    static constexpr std::uint64_t redirectBodyAllowance = 16 * 1024;

    /// Takes over `handle`, a new or reset transfer handle, also when it throws. `options` outlive it.
    HttpTransfer(HttpRequest request, void* handle, const HttpSharedOptions& options,
                 Continuation<HttpOutcome> result);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer();

    [[nodiscard]] void* handle() const { return easy_; }
    /// Gives up the handle, once the transfer has ended and been settled, for the next transfer.
    [[nodiscard]] void* takeHandle() { return std::exchange(easy_, nullptr); }

    /// Takes the transfer library's outcome of the hop under way, its handle out of the library's hands.
    /// True when a redirect is followed: the handle is then set up for the next hop, to be handed back to
    /// the library. Otherwise the result is settled.
    [[nodiscard]] bool finish(int result);
    /// Settles the result as cancelled, when nothing else did.
    void cancel();

private:
    /// Sets the handle up for the hop to `current()`.
    void configure();
    /// The fields of this hop's request, as the transfer library takes them.
    void* fieldsForHop();
    bool startNextHop();
    /// Changes the method as a user agent does when it follows a redirect of this status.
    void changeMethodFor(int status);
    void settle(std::variant<HttpResponse, URLError> outcome);
    void release();

    /// The URL of the hop under way.
    [[nodiscard]] const WebURL& current() const { return redirected_ ? *redirected_ : request_.url; }
    /// Whether the hop under way goes to the first URL's scheme, host and port.
    [[nodiscard]] bool isAtFirstOrigin() const;

    /// Ends the transfer once no byte has moved for the idle time-out. The library's own low-speed limit
    /// averages over several seconds, and would end an idle transfer up to five seconds late.
    static int checkProgress(void* transfer, std::int64_t, std::int64_t received, std::int64_t,
                             std::int64_t sent);
    static std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* transfer);
    static std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* transfer);

    /// False ends the hop.
    bool headLine(std::string_view line);
    bool endOfHead();
    bool redirectTo(std::string_view location);
    /// The head so far; the final one takes the fields rather than copy them.
    [[nodiscard]] HttpHead currentHead(HttpHeaders headers) const;

    HttpRequest request_;
    Continuation<HttpOutcome> result_;
    const HttpSharedOptions* options_;
    void* easy_ = nullptr;
    /// The request's own fields for the hop under way; null when it sends the shared ones.
    void* ownFields_ = nullptr;
    /// Set once a redirect is followed.
    std::optional<WebURL> redirected_;
    int redirects_ = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline_;

    // What has come of the hop under way.
    int status_ = 0;
    HttpHeaders headers_;
    std::optional<HttpHead> head_;
    std::optional<std::uint64_t> limit_;
    Bytes body_;
    HttpEnd end_ = HttpEnd::complete;
    /// A failure of our own finding, such as a `Location` that cannot be read.
    std::optional<URLError> failure_;
    /// The target of a redirect that is to be followed once this hop has ended.
    std::optional<WebURL> next_;
    std::uint64_t redirectBodyRead_ = 0;
    /// The redirect's body was left unread, ending the hop early.
    bool isLeavingAtOnce_ = false;

    std::chrono::steady_clock::time_point lastActivity_ = std::chrono::steady_clock::now();
    std::int64_t received_ = 0;
    std::int64_t sent_ = 0;
    bool hasIdled_ = false;
};

} // namespace lyrewave::detail
