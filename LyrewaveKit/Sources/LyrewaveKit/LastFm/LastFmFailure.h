#pragma once

#include <array>
#include <exception>

namespace lyrewave {

class LastFmError;
class URLError;

/// The class of a failed Last.fm operation, on which its caller acts: try again after a wait (the first
/// three), ask the user to sign in again, or give up.
class LastFmFailure {
public:
    enum class Kind { offline, serviceTrouble, rateLimited, sessionExpired, unknown };
    static constexpr std::array allCases{Kind::offline, Kind::serviceTrouble, Kind::rateLimited,
                                         Kind::sessionExpired, Kind::unknown};

    LastFmFailure(Kind kind) : kind_(kind) {} // NOLINT(google-explicit-constructor): a class is its kind
    /// Any error: a `LastFmError` or a `URLError` by its table, anything else, a cancellation included,
    /// `unknown`.
    explicit LastFmFailure(const std::exception_ptr& error);
    explicit LastFmFailure(const LastFmError& error);
    /// By the code alone.
    explicit LastFmFailure(const URLError& error);

    [[nodiscard]] Kind kind() const { return kind_; }
    /// `offline`, `serviceTrouble` and `rateLimited`: a later try may succeed without the user.
    [[nodiscard]] bool isTransient() const {
        return kind_ == Kind::offline || kind_ == Kind::serviceTrouble || kind_ == Kind::rateLimited;
    }

    bool operator==(const LastFmFailure&) const = default;

private:
    Kind kind_;
};

} // namespace lyrewave
