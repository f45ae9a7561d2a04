/*
 * Splits a link from the outside in: character and escape checks over the whole text, then scheme,
 * fragment, query, authority and path, each cut off before the next is sought. Only the query
 * items are decoded; the other parts stay as written. Any refusal drops the whole link, so a
 * caller never sees a half-filled one.
 */
#include "LyrewaveKit/Widget/Install/WidgetInstallLink.h"

#include "Platform/Base/Text.h"

#include <algorithm>

namespace lyrewave {

namespace {

/// Unreserved, reserved and "%": every character a URI may hold.
bool isURICharacter(char c) {
    constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=%";
    return Text::isASCIIAlphanumeric(c) || others.find(c) != std::string_view::npos;
}

/// Every "%" followed by two hexadecimal digits.
bool hasWellFormedEscapes(std::string_view text) {
    // Checks the escapes only, not the bytes they give: "%FF" passes here and is refused later
    // only inside a query item.
    return Text::percentDecoded(text).has_value();
}

/// Nothing when the decoded bytes are not UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
    auto decoded = Text::percentDecoded(text);
    if (!decoded || !Text::isValidUTF8(*decoded))
        return std::nullopt;
    return decoded;
}

} // namespace

std::optional<WidgetInstallLink> WidgetInstallLink::split(std::string_view text) {
    if (!std::ranges::all_of(text, isURICharacter) || !hasWellFormedEscapes(text))
        return std::nullopt;

    WidgetInstallLink link;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || !Text::isURIScheme(text.substr(0, colon)))
        return std::nullopt;
    link.scheme = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    // The fragment goes first because it may hold a "?": "a:b#c?d" has the fragment "c?d" and no
    // query.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        link.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto mark = rest.find('?'); mark != std::string_view::npos) {
        link.query = std::string(rest.substr(mark + 1));
        rest = rest.substr(0, mark);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // Query and fragment are gone by now, so a slash or the end of the text closes the
        // authority.
        const auto end = rest.find('/');
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        // The last "@" ends the user information: "u@v:p@h" gives user "u@v", password "p" and
        // host "h".
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            const std::string_view userInfo = authority.substr(0, at);
            authority = authority.substr(at + 1);
            const auto separator = userInfo.find(':');
            link.user = std::string(userInfo.substr(0, separator));
            if (separator != std::string_view::npos)
                link.password = std::string(userInfo.substr(separator + 1));
        }
        // A colon after a bracketed address, or any colon without brackets, starts the port.
        const auto closing =
            authority.starts_with('[') ? authority.find(']') : std::string_view::size_type(0);
        // In "[::1]:80" the port search starts at the bracket, index 4, and so skips the colons of
        // the address; the host keeps its brackets. An opening bracket without a closing one is
        // refused.
        if (closing == std::string_view::npos)
            return std::nullopt;
        if (const auto portColon = authority.find(':', closing); portColon != std::string_view::npos) {
            const std::string_view port = authority.substr(portColon + 1);
            // An empty port passes, so "h:" gives a port that is present but empty; no numeric
            // range is checked.
            if (!std::ranges::all_of(port, Text::isASCIIDigit))
                return std::nullopt;
            link.port = std::string(port);
            authority = authority.substr(0, portColon);
        }
        // Brackets may only enclose the whole host; "a[b]" is refused.
        if (authority.find_first_of("[]") != std::string_view::npos &&
            !(authority.starts_with('[') && authority.ends_with(']')))
            return std::nullopt;
        link.host = std::string(authority);
    }
    link.path = std::string(rest);

    if (link.query && !link.query->empty()) {
        std::string_view items = *link.query;
        while (true) {
            const auto amp = items.find('&');
            const std::string_view item = items.substr(0, amp);
            const auto equals = item.find('=');
            // Decoding follows the splitting, so an escaped separator stays data: "w=a%26b" is one
            // item with the value "a&b".
            auto name = percentDecoded(item.substr(0, equals));
            if (!name)
                return std::nullopt;
            std::optional<std::string> value;
            if (equals != std::string_view::npos) {
                value = percentDecoded(item.substr(equals + 1));
                if (!value)
                    return std::nullopt;
            }
            link.queryItems.push_back({std::move(*name), std::move(value)});
            // Empty pieces count as items: "a=1&&b" gives three, the middle one with an empty name
            // and no value.
            if (amp == std::string_view::npos)
                break;
            items = items.substr(amp + 1);
        }
    }
    return link;
}

} // namespace lyrewave
