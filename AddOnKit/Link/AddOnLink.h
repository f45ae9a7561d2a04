#pragma once

#include "AddOnKit/Identity/AddOnIdentity.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnConfiguration.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Observable.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Log/Logger.h"

#include <functional>
#include <optional>

namespace lyrewave {

/// The add-on's view of what the main app wants from it: says hello at once and then every minute, joins
/// hellos asked for while one is under way, and keeps the latest answer. An answer that requests the
/// removal stops the link for good and calls its owner. Confined to the main executor.
class AddOnLink {
public:
    /// Never fails: a hello that gets no usable answer gives `LockScreenAddOnConfiguration::locked`.
    using SendHello = std::function<Task<LockScreenAddOnConfiguration>(LockScreenAddOnHello)>;

    /// From the end of one hello to the start of the next.
    static constexpr Duration helloInterval = 60s;

    /// `clock` outlives the link. Nothing starts here.
    AddOnLink(AddOnIdentity identity, SendHello sendHello, Clock& clock,
              std::function<void()> onRemovalRequested);
    AddOnLink(const AddOnLink&) = delete;
    AddOnLink& operator=(const AddOnLink&) = delete;
    /// Cancels the hello under way, and the waits of those who joined it.
    ~AddOnLink() = default;

    /// Starts the hello loop, unless it runs or the link is stopped.
    void start();

    /// Sends one hello now, or joins the one under way, which then sends a single follow-up for all who
    /// joined. Returns once that has been answered and applied; at once when the link is stopped.
    [[nodiscard]] Task<> sayHello();

    /// For good: no more hellos. One under way is not cancelled, but its answer is dropped.
    void stop();

    /// Takes one answer, logging it when it differs from the last. The owner may let the link go from the
    /// removal callback.
    void apply(const LockScreenAddOnConfiguration& answer);

    [[nodiscard]] const AddOnIdentity& identity() const { return identity_; }
    /// The latest answer; `locked` until the first.
    [[nodiscard]] const Observable<LockScreenAddOnConfiguration>& configuration() const {
        return configuration_;
    }
    [[nodiscard]] const Observable<bool>& isStopped() const { return isStopped_; }
    /// The answer differs from `locked` in any field.
    [[nodiscard]] const Observable<bool>& isConnected() const { return isConnected_; }
    /// The player is enabled, no removal is requested, and this system is supported.
    [[nodiscard]] const Observable<bool>& allowsPlayer() const { return allowsPlayer_; }

private:
    Task<> sendHellos();

    AddOnIdentity identity_;
    Observable<LockScreenAddOnConfiguration> configuration_{LockScreenAddOnConfiguration::locked};
    Observable<bool> isStopped_{false};
    Observable<bool> isConnected_{false};
    Observable<bool> allowsPlayer_{false};
    SendHello sendHello_;
    Clock& clock_;
    std::function<void()> onRemovalRequested_;
    bool followUpRequested_ = false;
    Logger log_;
    /// Last, so that they end first, with everything that they use still there.
    ScopedTask loop_;
    ScopedTask inFlight_;
};

} // namespace lyrewave
