/*
 * Splits an absolute URL into its parts by cutting at delimiters, and offers helpers that decode a
 * path and resolve its dot segments. parse keeps the parts as written and calls none of the
 * helpers, so decoding and resolving are separate steps for the caller.
 */
#include "PageURL.h"

#include "Platform/Base/Text.h"

#include <algorithm>

namespace lyrewave {

std::optional<PageURL> PageURL::parse(std::string_view text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and non-ASCII
    // text would be refused as control characters.
    if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
        return std::nullopt;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !Text::isURIScheme(text.substr(0, colon)))
        return std::nullopt;
    PageURL url{.scheme = std::string(text.substr(0, colon))};
    std::string_view rest = text.substr(colon + 1);

    // The fragment goes first, since a "?" after "#" belongs to it: "x:a#b?c" has the fragment
    // "b?c" and no query. Both go before the authority, so that a "/" inside them cannot end it.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    // Without "//", as in "mailto:a@b", there is no authority and the whole rest is the path.
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // The last "@" divides, so "a@b@host" gives the user info "a@b" and the host "host".
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            url.userInfo = std::string(authority.substr(0, at));
            authority = authority.substr(at + 1);
        }
        // A colon after an IPv6 literal's closing bracket, or anywhere in another host, starts the port.
        const std::size_t bracket = authority.rfind(']');
        const std::size_t portColon = authority.find(':', bracket == std::string_view::npos ? 0 : bracket);
        if (portColon != std::string_view::npos) {
            // In "[::1]:80" the bracket is at 4 and the search from there finds the colon at 5,
            // passing over those inside the literal. The port stays text, and is empty for
            // "host:".
            url.port = std::string(authority.substr(portColon + 1));
            authority = authority.substr(0, portColon);
        }
        url.host = std::string(authority);
    }
    url.path = std::string(rest);
    return url;
}

std::optional<std::string> PageURL::percentDecoded(std::string_view path) {
    // Every "%" of a decodable path starts an escape, so this finds each escape of a NUL.
    if (path.contains("%00"))
        return std::nullopt;
    return Text::percentDecoded(path);
}

// Moves the path from input to output a segment at a time. For "/a/b/../c" the output grows to
// "/a/b", then "/../" cuts it to "/a" and leaves "/c", giving "/a/c". Only literal dots count; an
// escaped "%2E" is ordinary text here.
std::string PageURL::withoutDotSegments(std::string_view path) {
    std::string_view input = path;
    std::string output;
    // A ".." takes the output's last segment with the "/" before it, or the whole of a first segment.
    const auto removeLastSegment = [&] {
        const std::size_t slash = output.rfind('/');
        // Erasing from an empty output does nothing, so surplus ".." segments stop at the root:
        // "/../../a" gives "/a".
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./") || input.starts_with("/./")) {
            // From "/./x" this leaves "/x", whose slash begins the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            removeLastSegment();
        } else if (input == "/..") {
            input = "/";
            removeLastSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 to pass the segment's own "/", and min turns npos into the
            // whole rest. At least one character is taken, so the loop ends.
            const std::size_t end = std::min(input.find('/', 1), input.size());
            output += input.substr(0, end);
            input.remove_prefix(end);
        }
    }
    return output;
}

bool PageURL::equalIgnoringASCIICase(std::string_view a, std::string_view b) {
    return Text::equalIgnoringASCIICase(a, b);
}

} // namespace lyrewave
