/*
 * Pins how libcurl results become URLError codes, what text a code gives, and which codes count as
 * offline or as trouble at the service. The first test goes from a curl result and an errno value
 * through fromTransferResult; the other two build URLError straight from a code, so they do not
 * depend on that mapping. The tests share no state and need no network, as they feed in constants.
 */
#include "Platform/Http/URLError.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <curl/curl.h>

namespace lyrewave {
namespace {

TEST(URLError, ClassifiesTransferResults) {
    struct Case {
        int result;
        int systemError;
        URLError::Code code;
    };
    // In this table errno matters only beside CURLE_COULDNT_CONNECT: ENETUNREACH and EHOSTUNREACH
    // give notConnectedToInternet, while ECONNREFUSED gives cannotConnectToHost.
    const Case cases[] = {
        {CURLE_COULDNT_RESOLVE_HOST, 0, URLError::cannotFindHost},
        {CURLE_COULDNT_CONNECT, ENETUNREACH, URLError::notConnectedToInternet},
        {CURLE_COULDNT_CONNECT, EHOSTUNREACH, URLError::notConnectedToInternet},
        {CURLE_COULDNT_CONNECT, ECONNREFUSED, URLError::cannotConnectToHost},
        {CURLE_PARTIAL_FILE, 0, URLError::networkConnectionLost},
        {CURLE_GOT_NOTHING, 0, URLError::networkConnectionLost},
        {CURLE_SEND_ERROR, 0, URLError::networkConnectionLost},
        {CURLE_RECV_ERROR, 0, URLError::networkConnectionLost},
        {CURLE_OPERATION_TIMEDOUT, 0, URLError::timedOut},
        {CURLE_WEIRD_SERVER_REPLY, 0, URLError::badServerResponse},
        {CURLE_HTTP2_STREAM, 0, URLError::badServerResponse},
        {CURLE_ABORTED_BY_CALLBACK, 0, URLError::cancelled},
        {CURLE_SSL_CONNECT_ERROR, 0, URLError::secureConnectionFailed},
        {CURLE_PEER_FAILED_VERIFICATION, 0, URLError::serverCertificateUntrusted},
        {CURLE_TOO_MANY_REDIRECTS, 0, URLError::httpTooManyRedirects},
        {CURLE_BAD_CONTENT_ENCODING, 0, URLError::cannotDecodeContentData},
        {CURLE_URL_MALFORMAT, 0, URLError::badURL},
        {CURLE_UNSUPPORTED_PROTOCOL, 0, URLError::unsupportedURL},
        {CURLE_WRITE_ERROR, 0, URLError::unknown},
        {CURLE_OUT_OF_MEMORY, 0, URLError::unknown},
    };
    for (const Case& item : cases)
        EXPECT_EQ(URLError::fromTransferResult(item.result, item.systemError).code(), item.code)
            << item.result;
}

TEST(URLError, DescribesEachCodeInAFixedText) {
    EXPECT_STREQ(URLError(URLError::cannotFindHost).what(), "The server's name could not be found.");
    EXPECT_STREQ(URLError(URLError::cancelled).what(), "The request was cancelled.");
    EXPECT_STREQ(URLError(URLError::serverCertificateUntrusted).what(),
                 "The server's certificate is not trusted.");
    // A value that is no named code still gets a text, the general one, not a null pointer.
    EXPECT_STREQ(URLError(static_cast<URLError::Code>(-4242)).what(), "The request failed.");
}

TEST(URLError, TellsAnUnreachableNetworkFromAServiceInTrouble) {
    // Each row holds the code, then the expected meansOffline, then meansServiceTrouble. The two
    // are not opposites: cancelled and serverCertificateUntrusted are neither, so a false from one
    // says nothing about the other.
    const std::tuple<URLError::Code, bool, bool> cases[] = {
        {URLError::notConnectedToInternet, true, false},
        {URLError::cannotConnectToHost, true, false},
        {URLError::dnsLookupFailed, true, false},
        {URLError::internationalRoamingOff, true, false},
        {URLError::timedOut, false, true},
        {URLError::zeroByteResource, false, true},
        {URLError::cancelled, false, false},
        {URLError::serverCertificateUntrusted, false, false},
    };
    for (const auto& [code, offline, trouble] : cases) {
        EXPECT_EQ(URLError(code).meansOffline(), offline) << code;
        EXPECT_EQ(URLError(code).meansServiceTrouble(), trouble) << code;
    }
}

} // namespace
} // namespace lyrewave
