// Reads the ListenBrainz connection from the keychain, as a new run of the main app would, and prints it:
// "connected <name>", "needsSignIn <name>" or "signedOut".

#include "LyrewaveKit/ListenBrainz/ListenBrainzAccount.h"
#include "Platform/Http/URLError.h"

#include <cstdio>
#include <future>

int main() {
    using namespace lyrewave;
    NotificationCenter center(poolExecutor());
    // Only the credential store here is live. The browser client is a placeholder and the
    // transport throws, so the printed connection comes from the stored item and not from a
    // service.
    const auto account = std::make_shared<ListenBrainzAccount>(
        ListenBrainzConfiguration(), ListenBrainzCredentialStore::keychain(GenericPasswordKeychain::live()),
        ListenBrainzTransport{.send = [](HttpRequest) -> Task<HttpResponse> {
            // Each request fails as if the machine were offline, so no answer from the service can
            // change what is read.
            throw URLError(URLError::notConnectedToInternet);
        }},
        WebAuthenticationClient::placeholder(), [] { return Date::now(); }, SystemRandom::bytes, center);
    std::promise<ListenBrainzConnection> read;
    // The read runs on the pool while main blocks on the future below. On an executor that needs
    // the main thread it would wait for a thread that is itself waiting.
    spawn(poolExecutor(), [&]() -> Task<> { read.set_value(co_await account->connection()); });
    const ListenBrainzConnection connection = read.get_future().get();
    switch (connection.kind) {
    case ListenBrainzConnection::Kind::connected:
        std::printf("connected %s", connection.user.c_str());
        break;
    case ListenBrainzConnection::Kind::needsSignIn:
        std::printf("needsSignIn %s", connection.user.c_str());
        break;
    case ListenBrainzConnection::Kind::signedOut:
        std::printf("signedOut");
        break;
    }
    return 0;
}
