/*
 * Turns a libcurl transfer result into one error code, then groups and describes such codes. Only
 * the conversion reads libcurl and errno values; the two group tests and the description look at
 * the stored code alone. The groups do not overlap and leave some codes out, so a false answer
 * from one says nothing about the other.
 */
#include "Platform/Http/URLError.h"

#include <cerrno>

#include <curl/curl.h>

namespace lyrewave {

URLError URLError::fromTransferResult(int result, int systemError) {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return URLError(cannotFindHost);
    case CURLE_COULDNT_CONNECT:
        // The errno value counts for this result alone: ENETUNREACH gives notConnectedToInternet,
        // while ECONNREFUSED gives cannotConnectToHost. meansOffline holds for both.
        return URLError(systemError == ENETUNREACH || systemError == EHOSTUNREACH ? notConnectedToInternet
                                                                                  : cannotConnectToHost);
    // A reply that was cut short or never began is a lost connection, so CURLE_GOT_NOTHING falls
    // under meansOffline and does not become zeroByteResource.
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return URLError(networkConnectionLost);
    case CURLE_OPERATION_TIMEDOUT:
        return URLError(timedOut);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2_STREAM:
        return URLError(badServerResponse);
    case CURLE_ABORTED_BY_CALLBACK:
        return URLError(cancelled);
    case CURLE_SSL_CONNECT_ERROR:
        return URLError(secureConnectionFailed);
    case CURLE_PEER_FAILED_VERIFICATION:
        return URLError(serverCertificateUntrusted);
    case CURLE_TOO_MANY_REDIRECTS:
        return URLError(httpTooManyRedirects);
    case CURLE_BAD_CONTENT_ENCODING:
        return URLError(cannotDecodeContentData);
    case CURLE_URL_MALFORMAT:
        return URLError(badURL);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return URLError(unsupportedURL);
    default:
        return URLError(unknown);
    }
}

// Also lists codes that fromTransferResult does not return, such as dataNotAllowed, since the
// public constructor takes any code.
bool URLError::meansOffline() const {
    switch (code_) {
    case notConnectedToInternet:
    case networkConnectionLost:
    case cannotConnectToHost:
    case cannotFindHost:
    case dnsLookupFailed:
    case dataNotAllowed:
    case internationalRoamingOff:
        return true;
    default:
        return false;
    }
}

// Certificate and TLS failures are in neither group: for serverCertificateUntrusted both tests
// return false.
bool URLError::meansServiceTrouble() const {
    switch (code_) {
    case timedOut:
    case badServerResponse:
    case cannotParseResponse:
    case zeroByteResource:
        return true;
    default:
        return false;
    }
}

// Returns string literals, so the pointer stays valid after the error object is gone.
const char* URLError::what() const noexcept {
    switch (code_) {
    case cancelled:
        return "The request was cancelled.";
    case badURL:
        return "The URL is not valid.";
    case timedOut:
        return "The request timed out.";
    case unsupportedURL:
        return "The URL is not supported.";
    case cannotFindHost:
        return "The server's name could not be found.";
    case cannotConnectToHost:
        return "Could not connect to the server.";
    case networkConnectionLost:
        return "The network connection was lost.";
    case dnsLookupFailed:
        return "The server's name could not be looked up.";
    case httpTooManyRedirects:
        return "Too many redirects.";
    case notConnectedToInternet:
        return "No network connection.";
    case badServerResponse:
        return "The server sent a bad response.";
    case zeroByteResource:
        return "The server sent nothing.";
    case cannotDecodeContentData:
        return "The response could not be decoded.";
    case cannotParseResponse:
        return "The response could not be read.";
    case internationalRoamingOff:
        return "Roaming is switched off.";
    case dataNotAllowed:
        return "Data is not allowed on this connection.";
    case secureConnectionFailed:
        return "A secure connection to the server could not be made.";
    case serverCertificateUntrusted:
        return "The server's certificate is not trusted.";
    // Shares the last return with any value that matches no case, so the result is never null.
    case unknown:
        break;
    }
    return "The request failed.";
}

} // namespace lyrewave
