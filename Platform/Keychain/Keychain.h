#pragma once

#include "Platform/Async/Executor.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Keychain/KeychainStatus.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

using GError = struct _GError;
using GCancellable = struct _GCancellable;

namespace lyrewave {

/// The outcome of a read: a status of `KeychainStatus`, and the item's bytes on success.
struct KeychainRead {
    std::int32_t status = KeychainStatus::success;
    Bytes data;

    bool operator==(const KeychainRead&) const = default;
};

/// Generic-password items of the desktop's freedesktop Secret Service (gnome-keyring, KeePassXC and others),
/// keyed by service and account.
///
/// An item carries the attributes `xdg:schema` "pl.brindlemoss.Lyrewave.GenericPassword", `service` and
/// `account`, the label "<service> (<account>)", and is made in the collection that the "default" alias
/// names. Any program of the user can read or replace unlocked items by these attributes, as `secret-tool`
/// does: that is the Secret Service's model.
///
/// Nothing ever prompts: nothing asks the service to unlock, a locked item's secret is never read, and a
/// prompt that the service returns is dismissed unseen, giving `interactionNotAllowed`. Without a service,
/// every operation gives `notAvailable` and the first one logs a line; there is no fallback to a file, which
/// would leave the secret readable to every program of the user without unlocking anything.
///
/// The connection is made at the first operation, not before: a program that links this but never reads
/// the keychain starts no daemon. A connection that fails, or fails later, is tried again at the next
/// operation. Safe on any thread.
///
/// Each operation answers within `operationLimit` of its start (the call of a blocking form, the await of
/// a task), however the service hangs: the time covers waiting for the operations before it, connecting
/// (opening the service and its session) and every call to the service. Past it, the operation gives
/// `notAvailable`, and the next one connects anew. A request that the service received but did not answer
/// in time may still take effect once it answers again.
class Keychain {
public:
    static constexpr std::chrono::steady_clock::duration operationLimit = std::chrono::seconds(5);
    /// When an operation's time is up.
    using Until = std::chrono::steady_clock::time_point;

    Keychain();
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;
    ~Keychain();

    /// The process's keychain.
    [[nodiscard]] static Keychain& shared();

    // Each runs on the keychain's own serial executor; the caller goes on on its own executor. None fails.

    /// The bytes of the first unlocked item that matches.
    [[nodiscard]] Task<KeychainRead> copyMatching(std::string service, std::string account);
    /// Makes a new item; `duplicateItem` when one matches already.
    [[nodiscard]] Task<std::int32_t> add(std::string service, std::string account, Bytes data);
    /// Replaces the bytes of every matching item in place; `itemNotFound` when none matches.
    [[nodiscard]] Task<std::int32_t> update(std::string service, std::string account, Bytes data);
    /// Deletes every matching item; `itemNotFound` when none matches.
    [[nodiscard]] Task<std::int32_t> remove(std::string service, std::string account);

    // The same operations on the calling thread, which each blocks for as long as the service takes to
    // answer, at most `operationLimit`: for code that runs on a serial executor of its own, never for the
    // Qt loop.

    [[nodiscard]] KeychainRead copyMatchingBlocking(std::string_view service, std::string_view account);
    [[nodiscard]] std::int32_t addBlocking(std::string_view service, std::string_view account, ByteView data);
    [[nodiscard]] std::int32_t updateBlocking(std::string_view service, std::string_view account,
                                              ByteView data);
    [[nodiscard]] std::int32_t removeBlocking(std::string_view service, std::string_view account);

private:
    struct Connection;

    [[nodiscard]] static Until untilLimit();

    [[nodiscard]] KeychainRead copyMatchingBlocking(std::string_view service, std::string_view account,
                                                    Until until);
    [[nodiscard]] std::int32_t addBlocking(std::string_view service, std::string_view account, ByteView data,
                                           Until until);
    [[nodiscard]] std::int32_t updateBlocking(std::string_view service, std::string_view account,
                                              ByteView data, Until until);
    [[nodiscard]] std::int32_t removeBlocking(std::string_view service, std::string_view account,
                                              Until until);

    /// Connects unless connected; null without a service, or when the connection is not made before the
    /// deadline cancels it. Called with `mutex_` held.
    Connection* connection(GCancellable* deadline);
    /// Ends a connection that can no longer serve, so that the next operation connects again.
    void disconnect();
    void logUnavailable(std::string_view reason);
    /// The status for a failed call, whose error it frees. A failure of the service itself also ends the
    /// connection.
    std::int32_t statusOf(GError* raw);
    /// Runs the operation with `mutex_` held, on a connection made anew once when the service has gone,
    /// giving it the cancellable that its calls take, which the deadline cancels. `notAvailable` when the
    /// mutex is not free before the deadline.
    template <class Operation>
    auto perform(Until until, Operation operation)
        -> std::invoke_result_t<Operation&, Connection&, GCancellable*>;
    /// Runs the operation with the items that match, locked or not, once the checks that every operation
    /// makes first have passed: service and account are text that D-Bus can carry, and the search succeeds.
    /// Otherwise gives the status of the check that failed.
    template <class Operation>
    auto onMatches(std::string_view service, std::string_view account, Until until, Operation operation);
    /// Applies the change to every matching item, in turn until one fails, and gives that one's status:
    /// `itemNotFound` without a match, and, for all or none as far as the service allows, nothing changed
    /// while any match is locked, which would need a prompt.
    template <class Change>
    std::int32_t changeEveryMatch(std::string_view service, std::string_view account, Until until,
                                  Change change);

    ExecutorPtr queue_;
    std::timed_mutex mutex_;
    std::unique_ptr<Connection> connection_;
    bool hasLoggedUnavailable_ = false;
    bool hasVanished_ = false;
};

} // namespace lyrewave
