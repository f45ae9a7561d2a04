/*
 * Persists the sign-in as one JSON item in a keychain and derives the connection state from it.
 * Two layers of function tables do this: the lower moves raw bytes by service and account, and the
 * upper encodes and decodes credentials on top of it under one fixed pair of names. Each layer
 * also has a variant in memory, whose closures share their state, so copies of a table see the
 * same data. Failed keychain reads come back as nothing, while failed writes throw.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzCredentialStore.h"

#include "LyrewaveKit/ListenBrainz/ListenBrainzConnection.h"
#include "Platform/Keychain/Keychain.h"

#include <map>
#include <memory>
#include <mutex>

namespace lyrewave {

// The unqualified `needsSignIn` and `connected` are the static factories;
// `credentials->needsSignIn` is the stored flag. Credentials of "ann" with the flag set give
// `needsSignIn` with the user "ann", so the name is kept.
ListenBrainzConnection ListenBrainzConnection::of(const std::optional<ListenBrainzCredentials>& credentials) {
    if (!credentials)
        return signedOut();
    return credentials->needsSignIn ? needsSignIn(credentials->username) : connected(credentials->username);
}

GenericPasswordKeychain GenericPasswordKeychain::live() {
    return {
        .read = [](const std::string& service, const std::string& account) -> std::optional<Bytes> {
            KeychainRead result = Keychain::shared().copyMatchingBlocking(service, account);
            // Every status but success gives the same empty result, so a caller must not take it
            // as proof that no item exists.
            if (result.status != KeychainStatus::success)
                return std::nullopt;
            return std::move(result.data);
        },
        .write =
            [](const Bytes& data, const std::string& service, const std::string& account) {
                Keychain& keychain = Keychain::shared();
                // The update goes first, and only `itemNotFound` leads to an add. Any other status
                // is thrown at once, because `save` below compares it with `notAvailable`, and a
                // further add would put its own status in its place.
                const std::int32_t updated = keychain.updateBlocking(service, account, data);
                if (updated == KeychainStatus::success)
                    return;
                if (updated != KeychainStatus::itemNotFound)
                    throw WriteError(updated);
                const std::int32_t added = keychain.addBlocking(service, account, data);
                if (added != KeychainStatus::success)
                    throw WriteError(added);
            },
        .delete_ =
            [](const std::string& service, const std::string& account) {
                (void)Keychain::shared().removeBlocking(service, account);
            },
    };
}

GenericPasswordKeychain GenericPasswordKeychain::inMemory() {
    struct Table {
        std::mutex mutex;
        std::map<std::string, Bytes> items;
    };
    // Each call makes its own table, which lives as long as any of the closures or their copies.
    auto table = std::make_shared<Table>();
    // NUL cannot stand in a service, so "a" with "bc" and "ab" with "c" stay apart.
    const auto key = [](const std::string& service, const std::string& account) {
        return service + '\0' + account;
    };
    return {
        .read = [table, key](const std::string& service, const std::string& account) -> std::optional<Bytes> {
            const std::lock_guard guard(table->mutex);
            const auto found = table->items.find(key(service, account));
            // The bytes are copied while the lock is held, so the result stays valid when another
            // thread replaces or erases the item.
            return found == table->items.end() ? std::nullopt : std::optional(found->second);
        },
        .write =
            [table, key](const Bytes& data, const std::string& service, const std::string& account) {
                const std::lock_guard guard(table->mutex);
                table->items.insert_or_assign(key(service, account), data);
            },
        .delete_ =
            [table, key](const std::string& service, const std::string& account) {
                const std::lock_guard guard(table->mutex);
                table->items.erase(key(service, account));
            },
    };
}

// The table moves into shared ownership because the three closures outlive the parameter. Nothing
// is cached: each load reads and decodes the item again.
ListenBrainzCredentialStore ListenBrainzCredentialStore::keychain(GenericPasswordKeychain keychain) {
    auto shared = std::make_shared<GenericPasswordKeychain>(std::move(keychain));
    return {
        .load = [shared]() -> std::optional<ListenBrainzCredentials> {
            const auto bytes = shared->read(std::string(service), std::string(account));
            if (!bytes)
                return std::nullopt;
            // Only a `JsonError` counts as nothing stored; other exceptions reach the caller. A
            // later save replaces the undecodable item through the ordinary write.
            try {
                return ListenBrainzCredentialsCoding::decode(*bytes);
            } catch (const JsonError&) {
                return std::nullopt;
            }
        },
        .save =
            [shared](const ListenBrainzCredentials& credentials) {
                // A normal return does not prove that anything was stored, since `notAvailable`
                // ends here too. Other refusals are rethrown with their status intact.
                try {
                    shared->write(ListenBrainzCredentialsCoding::encode(credentials), std::string(service),
                                  std::string(account));
                } catch (const GenericPasswordKeychain::WriteError& error) {
                    // Without a keychain service the sign-in lasts for the run; the keychain has logged
                    // that it is missing. There is no file to fall back to.
                    if (error.status != KeychainStatus::notAvailable)
                        throw;
                }
            },
        .delete_ = [shared] { shared->delete_(std::string(service), std::string(account)); },
    };
}

ListenBrainzCredentialStore
ListenBrainzCredentialStore::inMemory(std::optional<ListenBrainzCredentials> initial) {
    struct Slot {
        std::mutex mutex;
        std::optional<ListenBrainzCredentials> value;
    };
    auto slot = std::make_shared<Slot>();
    // No closure exists yet, so this needs no lock.
    slot->value = std::move(initial);
    return {
        .load =
            [slot] {
                // The lock covers a single call. A load followed by a save is not one atomic step,
                // so two callers doing both can lose a change.
                const std::lock_guard guard(slot->mutex);
                return slot->value;
            },
        .save =
            [slot](const ListenBrainzCredentials& credentials) {
                const std::lock_guard guard(slot->mutex);
                slot->value = credentials;
            },
        .delete_ =
            [slot] {
                const std::lock_guard guard(slot->mutex);
                slot->value.reset();
            },
    };
}

} // namespace lyrewave
