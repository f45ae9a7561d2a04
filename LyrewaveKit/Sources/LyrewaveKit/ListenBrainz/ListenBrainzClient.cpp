#include "LyrewaveKit/ListenBrainz/ListenBrainzClient.h"

#include "LyrewaveKit/Family/BuildChannel/ProgramDefaults.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "Platform/Dependencies/Unimplemented.h"

namespace lyrewave {
ListenBrainzClient ListenBrainzClient::live(ListenBrainzConfiguration configuration,
                                            HttpSession::Settings sessionSettings, ListenBrainzLinks links) {
    auto session = std::make_shared<const HttpSession>(std::move(sessionSettings));
    auto account = std::make_shared<ListenBrainzAccount>(
        std::move(configuration), ListenBrainzCredentialStore::keychain(GenericPasswordKeychain::live()),
        ListenBrainzTransport::session(std::move(session)), WebAuthenticationClient::live(),
        [] { return Date::now(); }, SystemRandom::bytes, NotificationCenter::standard(), std::move(links));
    return live(std::move(account));
}

ListenBrainzClient ListenBrainzClient::live(std::shared_ptr<ListenBrainzAccount> account) {
    return {
        .connection = [account] { return account->connection(); },
        .signInWithMetaBrainz = [account] { return account->signInWithMetaBrainz(); },
        .signInWithUserToken =
            [account](std::string token) { return account->signInWithUserToken(std::move(token)); },
        .signOut = [account] { return account->signOut(); },
        .submitPlayingNow =
            [account](ListenBrainzTrack track) { return account->submitPlayingNow(std::move(track)); },
        .submitListens =
            [account](ListenBrainzSubmissionType type, std::vector<ListenBrainzListen> listens) {
                return account->submit(type, std::move(listens));
            },
        .isOAuthAvailable = [account] { return account->isOAuthAvailable(); },
        .recentListens = [account](std::int64_t count) { return account->recentListens(count); },
        .listenCount = [account] { return account->listenCount(); },
    };
}

ListenBrainzClient ListenBrainzClient::placeholder() {
    return {
        .connection =
            answeringUnimplemented("ListenBrainzClient.connection", ListenBrainzConnection::signedOut()),
        .signInWithMetaBrainz =
            unimplemented<Task<ListenBrainzConnection>()>("ListenBrainzClient.signInWithMetaBrainz"),
        .signInWithUserToken = unimplemented<Task<ListenBrainzConnection>(std::string)>(
            "ListenBrainzClient.signInWithUserToken"),
        .signOut = finishingUnimplemented("ListenBrainzClient.signOut"),
        .submitPlayingNow = unimplemented<Task<>(ListenBrainzTrack)>("ListenBrainzClient.submitPlayingNow"),
        .submitListens = unimplemented<Task<>(ListenBrainzSubmissionType, std::vector<ListenBrainzListen>)>(
            "ListenBrainzClient.submitListens"),
        .isOAuthAvailable = unimplemented<bool()>("ListenBrainzClient.isOAuthAvailable", true),
        .recentListens = unimplemented<Task<std::vector<ListenBrainzRecentListen>>(std::int64_t)>(
            "ListenBrainzClient.recentListens"),
        .listenCount = unimplemented<Task<std::int64_t>()>("ListenBrainzClient.listenCount"),
    };
}

ListenBrainzClient ListenBrainzClient::preview() {
    const auto refused = []() -> Task<ListenBrainzConnection> {
        throw ListenBrainzAuthError(ListenBrainzAuthError::Kind::notSignedIn);
        co_return ListenBrainzConnection::signedOut();
    };
    return {
        .connection = []() -> Task<ListenBrainzConnection> { co_return ListenBrainzConnection::signedOut(); },
        .signInWithMetaBrainz = refused,
        .signInWithUserToken = [refused](std::string) { return refused(); },
        .signOut = []() -> Task<> { co_return; },
        .submitPlayingNow = [](ListenBrainzTrack) -> Task<> { co_return; },
        .submitListens = [](ListenBrainzSubmissionType, std::vector<ListenBrainzListen>) -> Task<> {
            co_return;
        },
        .isOAuthAvailable = [] { return true; },
        .recentListens = [](std::int64_t) -> Task<std::vector<ListenBrainzRecentListen>> { co_return {}; },
        .listenCount = []() -> Task<std::int64_t> { co_return 0; },
    };
}

ListenBrainzClient ListenBrainzClientKey::liveValue() {
    const std::optional<Defaults> program = programDefaults();
    return ListenBrainzClient::live(
        ListenBrainzConfiguration::fromSettings(program, Defaults::domain("group.pl.brindlemoss.Lyrewave")),
        listenBrainzSessionSettings(program), ListenBrainzLinks::fromSettings(program));
}

} // namespace lyrewave
