#pragma once

#include "LyrewaveKit/ListenBrainz/ListenBrainzCredentials.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace lyrewave {

/// One generic-password item per service and account. Its operations are synchronous: the caller runs
/// them on an executor that may block.
struct GenericPasswordKeychain {
    /// A write that the keychain refused, with the status of the call that failed.
    class WriteError : public std::exception {
    public:
        explicit WriteError(std::int32_t status) : status(status) {}
        [[nodiscard]] const char* what() const noexcept override { return "The keychain refused the write."; }
        bool operator==(const WriteError& other) const { return status == other.status; }
        std::int32_t status;
    };

    /// Nothing for a missing, locked or unreadable item.
    std::function<std::optional<Bytes>(const std::string& service, const std::string& account)> read;
    /// Throws `WriteError`.
    std::function<void(const Bytes& data, const std::string& service, const std::string& account)> write;
    /// Never fails; a missing item is no error.
    std::function<void(const std::string& service, const std::string& account)> delete_;

    /// The desktop's Secret Service: a write updates the item in place, and adds it when there is none.
    [[nodiscard]] static GenericPasswordKeychain live();
    /// A new, empty table in memory.
    [[nodiscard]] static GenericPasswordKeychain inMemory();
};

/// Where the credentials persist.
struct ListenBrainzCredentialStore {
    static constexpr std::string_view service = "pl.brindlemoss.Lyrewave.listenbrainz";
    static constexpr std::string_view account = "credentials";

    /// Nothing when none are stored or they cannot be read: undecodable ones are left as they are.
    std::function<std::optional<ListenBrainzCredentials>()> load;
    /// Throws the keychain's `WriteError`; without any keychain service it keeps nothing and succeeds, so
    /// that a sign-in lasts for the run.
    std::function<void(const ListenBrainzCredentials&)> save;
    std::function<void()> delete_;

    /// The JSON of the credentials in the keychain item of `service` and `account`.
    [[nodiscard]] static ListenBrainzCredentialStore keychain(GenericPasswordKeychain keychain);
    [[nodiscard]] static ListenBrainzCredentialStore
    inMemory(std::optional<ListenBrainzCredentials> initial = {});
};

} // namespace lyrewave
