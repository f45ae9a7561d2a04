#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Desktop/Mpris/MprisError.h"
#include "Platform/Desktop/Mpris/MprisMetadata.h"
#include "Platform/Desktop/Mpris/MprisValue.h"

#include <functional>
#include <string>
#include <vector>

namespace lyrewave {

/// One PropertiesChanged signal of a player.
struct MprisChange {
    std::string interface;
    MprisMap changed;
    /// Properties that changed without their value, to be read again.
    std::vector<std::string> invalidated;

    bool operator==(const MprisChange&) const = default;
};

/// One media player on the session bus, at `/org/mpris/MediaPlayer2`, under its bus name: a well-known
/// name (`org.mpris.MediaPlayer2.…`) or its owner's unique name. Holds no connection of its own: the bus
/// opens at the first call.
///
/// Each operation comes in two forms. The awaited one never blocks a thread, and cancelling its task ends
/// it at once with `CancellationError`. The one ending in `AndWait` blocks its thread, for a worker that
/// runs one request at a time; never call it on the main thread, whose loop may be the one to answer.
/// Both wait for a reply at most the call time-out, and fail with `MprisError`.
class MprisPlayer {
public:
    static constexpr Duration defaultCallTimeout = 5s;

    explicit MprisPlayer(std::string busName, Duration callTimeout = defaultCallTimeout);

    [[nodiscard]] const std::string& busName() const { return busName_; }

    /// `org.freedesktop.DBus.Properties.Get`.
    [[nodiscard]] Task<MprisValue> get(std::string interface, std::string property) const;
    [[nodiscard]] MprisValue getAndWait(const std::string& interface, const std::string& property) const;

    /// `org.freedesktop.DBus.Properties.GetAll`.
    [[nodiscard]] Task<MprisMap> getAll(std::string interface) const;
    [[nodiscard]] MprisMap getAllAndWait(const std::string& interface) const;

    /// `org.freedesktop.DBus.Properties.Set`; the value goes in the type that it holds (a volume as a real).
    [[nodiscard]] Task<> set(std::string interface, std::string property, MprisValue value) const;
    void setAndWait(const std::string& interface, const std::string& property, const MprisValue& value) const;

    /// A method of the player, as `SetPosition` with an object path and a signed integer; gives the
    /// reply's values.
    [[nodiscard]] Task<MprisList> call(std::string interface, std::string method,
                                       MprisList arguments = {}) const;
    MprisList callAndWait(const std::string& interface, const std::string& method,
                          const MprisList& arguments = {}) const;

    /// `org.freedesktop.DBus.Peer.Ping`: whether the player answers at all.
    [[nodiscard]] Task<> ping() const;
    void pingAndWait() const;

    struct Observer {
        /// The name's owner once it is known to have one, each new owner, and empty when the player quits,
        /// however it ends. Changes of the new owner are already followed when this is told, so that a
        /// read made here misses none.
        std::function<void(const std::string& owner)> onOwner;
        /// Each PropertiesChanged of `interface` that the name's present owner sends; a look-alike that
        /// another connection sends is never delivered.
        std::function<void(const MprisChange&)> onChange;
    };

    /// Follows the player until the subscription ends. Callbacks come from the main thread's loop, never
    /// from within this call. Call it on the main thread, and end the subscription there.
    Subscription observe(std::string interface, Observer observer) const;

    /// Follows what the player plays until the subscription ends. When the name gains an owner, the
    /// Player interface's properties are read once; each PropertiesChanged is merged in, and a property
    /// sent without its value is read again. Each signal that changes `Metadata` or `PlaybackStatus` is told
    /// once, in order, with the playback as it then stands; other properties and the player quitting tell
    /// nothing. With `tellsFirstReading` the first reading is told too, once it is in: for a follower that
    /// takes over from another and has missed what the player's signals told before. As `observe`: on the
    /// main thread, whose loop the callbacks come from.
    Subscription followPlayback(std::function<void(const MprisPlayback&)> onChange,
                                bool tellsFirstReading = false) const;

private:
    std::string busName_;
    Duration callTimeout_;
};

} // namespace lyrewave
