#pragma once

#include "LyrewaveKit/ListenBrainz/ListenBrainzAccount.h"

#include <functional>
#include <memory>
#include <string_view>

namespace lyrewave {

/// The main app's one entry to ListenBrainz. Its errors are the account's; classify them with
/// `ListenBrainzFailure::of`.
struct ListenBrainzClient {
    /// Never touches the network and never fails.
    std::function<Task<ListenBrainzConnection>()> connection;
    std::function<Task<ListenBrainzConnection>()> signInWithMetaBrainz;
    std::function<Task<ListenBrainzConnection>(std::string token)> signInWithUserToken;
    /// Never fails.
    std::function<Task<>()> signOut;
    std::function<Task<>(ListenBrainzTrack track)> submitPlayingNow;
    /// `single` or `import`.
    std::function<Task<>(ListenBrainzSubmissionType type, std::vector<ListenBrainzListen> listens)>
        submitListens;
    /// Whether MetaBrainz sign-in may be offered; callers ask before they offer it.
    std::function<bool()> isOAuthAvailable;
    std::function<Task<std::vector<ListenBrainzRecentListen>>(std::int64_t count)> recentListens;
    std::function<Task<std::int64_t>()> listenCount;

    /// A new account over the keychain item, one HTTP session of its own, the browser sign-in and the
    /// process's notification centre.
    [[nodiscard]] static ListenBrainzClient live(ListenBrainzConfiguration configuration,
                                                 HttpSession::Settings sessionSettings = {},
                                                 ListenBrainzLinks links = {});
    /// Forwards every operation to the account.
    [[nodiscard]] static ListenBrainzClient live(std::shared_ptr<ListenBrainzAccount> account);
    /// Every operation reports itself as unimplemented.
    [[nodiscard]] static ListenBrainzClient placeholder();
    /// Fixed answers for previews: signed out, sign-ins refused, submissions without effect.
    [[nodiscard]] static ListenBrainzClient preview();
};

/// The live value reads its hosts and session settings from the program's settings and the maker's site
/// from the family's shared suite, once, at the first use.
struct ListenBrainzClientKey {
    using Value = ListenBrainzClient;
    static constexpr std::string_view name = "listenBrainzClient";
    static ListenBrainzClient liveValue();
    static ListenBrainzClient placeholderValue() { return ListenBrainzClient::placeholder(); }
};

} // namespace lyrewave
