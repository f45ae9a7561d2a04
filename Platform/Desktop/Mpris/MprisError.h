#pragma once

#include <stdexcept>
#include <string>

namespace lyrewave {

/// A call that a player did not carry out, under the bus's error name: the player's own answer, as
/// "org.freedesktop.DBus.Error.UnknownProperty" or "org.freedesktop.DBus.Error.AccessDenied", else
/// "org.freedesktop.DBus.Error.NoReply" once the call time-out passed, "...NameHasNoOwner" or
/// "...ServiceUnknown" when no player has the name, and "...Disconnected" without a bus.
class MprisError : public std::runtime_error {
public:
    MprisError(std::string name, const std::string& message)
        : std::runtime_error(name + ": " + message), name_(std::move(name)) {}

    [[nodiscard]] const std::string& name() const { return name_; }

private:
    std::string name_;
};

} // namespace lyrewave
