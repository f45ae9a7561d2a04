#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// The parts of an absolute URL as written, still percent-encoded (RFC 3986). Only what the page policies
/// judge; no normalisation.
struct PageURL {
    std::string scheme;
    /// Present when the URL has an authority ("//…"), possibly empty.
    std::optional<std::string> host;
    std::optional<std::string> userInfo;
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    /// Nothing without a scheme, or with characters that no URL holds (spaces, controls).
    [[nodiscard]] static std::optional<PageURL> parse(std::string_view text);

    /// The path with "%XX" decoded; nothing for a malformed escape or an encoded NUL.
    [[nodiscard]] static std::optional<std::string> percentDecoded(std::string_view path);

    /// The path with its "." and ".." segments removed as RFC 3986 removes them (5.2.4), as a browser
    /// resolves a page's address: an empty segment is a segment, so "a//.." names "a/", not "".
    [[nodiscard]] static std::string withoutDotSegments(std::string_view path);

    /// Schemes and hosts compare so.
    [[nodiscard]] static bool equalIgnoringASCIICase(std::string_view a, std::string_view b);
};

} // namespace lyrewave
