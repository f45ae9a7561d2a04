#pragma once

#include "Platform/Async/Executor.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Keychain/KeychainStatus.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

using GError = struct _GError;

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
/// operation. Each method call to the service is limited to 5 s; the library's first reading of an item's
/// or a collection's properties keeps D-Bus's own limit of 25 s. Safe on any thread.
class Keychain {
public:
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
    // answer (see above): for code that runs on a serial executor of its own, never for the Qt loop.

    [[nodiscard]] KeychainRead copyMatchingBlocking(std::string_view service, std::string_view account);
    [[nodiscard]] std::int32_t addBlocking(std::string_view service, std::string_view account, ByteView data);
    [[nodiscard]] std::int32_t updateBlocking(std::string_view service, std::string_view account,
                                              ByteView data);
    [[nodiscard]] std::int32_t removeBlocking(std::string_view service, std::string_view account);

private:
    struct Connection;

    /// Connects unless connected; null without a service. Called with `mutex_` held.
    Connection* connection();
    /// Ends a connection that can no longer serve, so that the next operation connects again.
    void disconnect();
    void logUnavailable(std::string_view reason);
    /// The status for a failed call, whose error it frees. A failure of the service itself also ends the
    /// connection.
    std::int32_t statusOf(GError* raw);
    /// Runs the operation with `mutex_` held, on a connection made anew once when the service has gone.
    template <class Operation>
    auto perform(Operation operation) -> std::invoke_result_t<Operation&, Connection&>;
    /// Runs the operation with the items that match, locked or not, once the checks that every operation
    /// makes first have passed: service and account are text that D-Bus can carry, and the search succeeds.
    /// Otherwise gives the status of the check that failed.
    template <class Operation>
    auto onMatches(std::string_view service, std::string_view account, Operation operation);
    /// Applies the change to every matching item, in turn until one fails, and gives that one's status:
    /// `itemNotFound` without a match, and, for all or none as far as the service allows, nothing changed
    /// while any match is locked, which would need a prompt.
    template <class Change>
    std::int32_t changeEveryMatch(std::string_view service, std::string_view account, Change change);

    ExecutorPtr queue_;
    std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    bool hasLoggedUnavailable_ = false;
    bool hasVanished_ = false;
};

} // namespace lyrewave
