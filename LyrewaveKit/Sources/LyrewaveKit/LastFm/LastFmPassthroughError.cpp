#include "LyrewaveKit/LastFm/LastFmPassthroughError.h"

#include "Platform/Async/Guarded.h"
#include "Platform/Http/URLError.h"

#include <fmt/format.h>

#include <array>
#include <string_view>
#include <utility>

namespace lyrewave {
namespace {

struct Wording {
    std::string_view code;
    /// The whole message of a case without payload; after the method for `methodNotAllowed`.
    std::string_view text;
};

using Kind = LastFmPassthroughError::Kind;

// Every failure code and message that the relay ever gives a widget page, in the order of `Kind`.
constexpr std::array<Wording, 9> wordings{{
    {"methodNotAllowed", " isn't a read-only Last.fm method. Lyrewave passes through get\u2026 methods of "
                         "user, library, album, artist, track, tag, chart and geo."},
    {"lastFm:", ""},
    {"network", ""},
    {"notSignedIn", "This method needs a Last.fm user: pass `user`, or sign in to Last.fm in Lyrewave."},
    {"rateLimited", "Too many Last.fm requests are waiting. Try again shortly."},
    {"timeout", "Last.fm didn't answer in time."},
    {"tooLarge", "The response is larger than Lyrewave passes to widgets."},
    {"urlNotAllowed", "Only https images on Last.fm's image hosts can be loaded."},
    {"permissionDenied", "This widget's manifest doesn't declare the `lastFm` permission."},
}};

const Wording& wording(Kind kind) {
    return wordings[std::to_underlying(kind)];
}

} // namespace

LastFmPassthroughError::LastFmPassthroughError(Kind kind, std::int64_t lastFmCode, std::string payload)
    : kind_(kind), lastFmCode_(lastFmCode), payload_(std::move(payload)), description_(message()) {}

LastFmPassthroughError LastFmPassthroughError::methodNotAllowed(std::string method) {
    return LastFmPassthroughError(Kind::methodNotAllowed, 0, std::move(method));
}

LastFmPassthroughError LastFmPassthroughError::lastFm(std::int64_t code, std::string message) {
    return LastFmPassthroughError(Kind::lastFm, code, std::move(message));
}

LastFmPassthroughError LastFmPassthroughError::network(std::string message) {
    return LastFmPassthroughError(Kind::network, 0, std::move(message));
}

LastFmPassthroughError LastFmPassthroughError::wrapping(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const LastFmPassthroughError& passthrough) {
        return passthrough;
    } catch (const CancellationError&) {
        return timeout();
    } catch (const URLError& transfer) {
        if (transfer.code() == URLError::timedOut || transfer.code() == URLError::cancelled)
            return timeout();
        // A fixed text for each code: never a host, a URL or its query with the key.
        return network(transfer.what());
    } catch (...) {
        // Whatever another layer wrote may name a URL or the key, and goes to third-party pages.
        return network("Last.fm couldn't be reached.");
    }
}

std::string LastFmPassthroughError::code() const {
    if (kind_ == Kind::lastFm)
        return fmt::format("{}{}", wording(kind_).code, lastFmCode_);
    return std::string(wording(kind_).code);
}

std::string LastFmPassthroughError::message() const {
    switch (kind_) {
    case Kind::methodNotAllowed:
        return payload_ + std::string(wording(kind_).text);
    case Kind::lastFm:
    case Kind::network:
        return payload_;
    default:
        return std::string(wording(kind_).text);
    }
}

} // namespace lyrewave
