#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace lyrewave {

/// The one failure of a widget's Last.fm call or image load. Its `code` and `message` reach the page.
class LastFmPassthroughError : public std::exception {
public:
    enum class Kind {
        methodNotAllowed,
        lastFm,
        network,
        notSignedIn,
        rateLimited,
        timeout,
        tooLarge,
        urlNotAllowed,
        permissionDenied,
    };

    /// A method that is not a read-only one; the message names it.
    [[nodiscard]] static LastFmPassthroughError methodNotAllowed(std::string method);
    /// Last.fm's own error reply.
    [[nodiscard]] static LastFmPassthroughError lastFm(std::int64_t code, std::string message);
    [[nodiscard]] static LastFmPassthroughError network(std::string message);
    [[nodiscard]] static LastFmPassthroughError notSignedIn() {
        return LastFmPassthroughError(Kind::notSignedIn);
    }
    [[nodiscard]] static LastFmPassthroughError rateLimited() {
        return LastFmPassthroughError(Kind::rateLimited);
    }
    [[nodiscard]] static LastFmPassthroughError timeout() { return LastFmPassthroughError(Kind::timeout); }
    [[nodiscard]] static LastFmPassthroughError tooLarge() { return LastFmPassthroughError(Kind::tooLarge); }
    [[nodiscard]] static LastFmPassthroughError urlNotAllowed() {
        return LastFmPassthroughError(Kind::urlNotAllowed);
    }
    [[nodiscard]] static LastFmPassthroughError permissionDenied() {
        return LastFmPassthroughError(Kind::permissionDenied);
    }

    /// Any failure as one of these: itself unchanged, a cancellation and a transfer that timed out or was
    /// cancelled as `timeout`, another transfer failure as `network` with its code's fixed description, and
    /// anything else as `network` with one fixed text, so that no URL or key reaches a page.
    [[nodiscard]] static LastFmPassthroughError wrapping(const std::exception_ptr& error);

    [[nodiscard]] Kind kind() const { return kind_; }
    /// Such as "timeout" or "lastFm:6".
    [[nodiscard]] std::string code() const;
    /// For people: the widget shows it.
    [[nodiscard]] std::string message() const;
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const LastFmPassthroughError& other) const {
        return kind_ == other.kind_ && lastFmCode_ == other.lastFmCode_ && payload_ == other.payload_;
    }

private:
    explicit LastFmPassthroughError(Kind kind, std::int64_t lastFmCode = 0, std::string payload = {});

    Kind kind_;
    std::int64_t lastFmCode_;
    /// The method of `methodNotAllowed`, the message of `lastFm` and `network`.
    std::string payload_;
    std::string description_;
};

} // namespace lyrewave
