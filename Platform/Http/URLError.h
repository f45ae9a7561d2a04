#pragma once

#include <exception>

namespace lyrewave {

/// Why a transfer failed, as a code and a fixed description. The description never holds a URL, a host,
/// a key or the transfer library's own message, so it may be shown to a web page as it stands.
class URLError : public std::exception {
public:
    enum Code : int {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        dnsLookupFailed = -1006,
        httpTooManyRedirects = -1007,
        notConnectedToInternet = -1009,
        badServerResponse = -1011,
        zeroByteResource = -1014,
        cannotDecodeContentData = -1016,
        cannotParseResponse = -1017,
        internationalRoamingOff = -1018,
        dataNotAllowed = -1020,
        secureConnectionFailed = -1200,
        serverCertificateUntrusted = -1202,
    };

    explicit URLError(Code code) : code_(code) {}

    /// The error of a failed transfer, from the transfer library's result and the system's error number
    /// of a failed connection.
    [[nodiscard]] static URLError fromTransferResult(int result, int systemError);

    [[nodiscard]] Code code() const { return code_; }
    [[nodiscard]] const char* what() const noexcept override;

    /// Whether the error says that the machine cannot reach the network or the host: no connection, one
    /// lost or refused, no such host, or a network that the settings keep from use.
    [[nodiscard]] bool meansOffline() const;
    /// Whether the error says that the host was reached but failed to answer as a service should: it took
    /// too long, or its answer was malformed or empty.
    [[nodiscard]] bool meansServiceTrouble() const;

    bool operator==(const URLError& other) const { return code_ == other.code_; }

private:
    Code code_;
};

} // namespace lyrewave
