// Reads any bytes as a ListenBrainz answer, stored credentials, an error body with its wait, or a sign-in
// callback. The first byte chooses which. Each either refuses the bytes as it documents or gives values
// that hold its promises: links that parse, credentials that write back as read, a code only from the
// expected callback.

#include "LyrewaveKit/ListenBrainz/ListenBrainzCredentials.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzOAuth.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzRecentListens.h"
#include "Platform/Http/URLError.h"
#include "Platform/Http/WebURL.h"

#include <cstdlib>

namespace {

using namespace lyrewave;

void require(bool condition) {
    if (!condition)
        std::abort();
}

void listens(ByteView body) {
    try {
        for (const ListenBrainzRecentListen& listen : ListenBrainzRecentListensDecoder::listens(body)) {
            const std::string page = listen.pageURL("user");
            require(WebURL::parse(page).has_value());
            require(page.starts_with("https://musicbrainz.org/recording/") ||
                    page == "https://listenbrainz.org/user/user/");
            if (listen.coverArtURL)
                require(WebURL::parse(*listen.coverArtURL).has_value() &&
                        listen.coverArtURL->starts_with("https://coverartarchive.org/release/"));
        }
    } catch (const URLError& error) {
        require(error.code() == URLError::cannotParseResponse);
    }
    try {
        (void)ListenBrainzRecentListensDecoder::listenCount(body);
    } catch (const URLError& error) {
        require(error.code() == URLError::cannotParseResponse);
    }
}

void credentials(ByteView bytes) {
    try {
        const ListenBrainzCredentials read = ListenBrainzCredentialsCoding::decode(bytes);
        Bytes written;
        try {
            written = ListenBrainzCredentialsCoding::encode(read);
        } catch (const JsonError&) {
            return; // an instant past what JSON numbers hold
        }
        require(ListenBrainzCredentialsCoding::decode(written) == read);
        (void)read.description();
    } catch (const JsonError&) {
        (void)0;
    }
}

void httpError(ByteView body) {
    const std::string_view text = asText(body);
    const auto error = ListenBrainzHTTPError::from(
        429,
        [&](std::string_view name) {
            return name == "Retry-After" ? std::optional<std::string>(text) : std::nullopt;
        },
        body);
    require(!error.retryAfter || error.retryAfter->count() >= 0);
    (void)ListenBrainzFailure::of(error);
}

void callback(ByteView bytes) {
    const std::string_view text = asText(bytes);
    (void)CallbackURL::parse(text);
    const ListenBrainzConfiguration configuration;
    try {
        const std::string code = ListenBrainzOAuth::code(text, "state", configuration);
        require(!code.empty());
        const auto url = CallbackURL::parse(text);
        require(url && ListenBrainzOAuth::queryValue("state", url->queryItems) == "state");
    } catch (const ListenBrainzAuthError&) {
        (void)0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const ByteView rest(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        listens(rest);
        break;
    case 1:
        credentials(rest);
        break;
    case 2:
        httpError(rest);
        break;
    default:
        callback(rest);
        break;
    }
    return 0;
}
