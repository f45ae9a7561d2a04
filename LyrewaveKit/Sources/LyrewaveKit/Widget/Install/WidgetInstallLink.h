#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrewave {

/// The parts of a link as written, split by the generic URI syntax and by nothing else: scheme and host
/// keep their letter case, and an absent part stays apart from an empty one ("a:" has no query, "a:?" an
/// empty one).
struct WidgetInstallLink {
    struct QueryItem {
        /// Percent-decoded; "+" stays "+".
        std::string name;
        /// Absent for an item written without "=".
        std::optional<std::string> value;

        bool operator==(const QueryItem&) const = default;
    };

    std::string scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    /// Present exactly when the link has an authority ("//").
    std::optional<std::string> host;
    std::optional<std::string> port;
    /// As written; empty when there is none.
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    /// The query split at "&" and each item at its first "=", in link order; an empty query has none.
    std::vector<QueryItem> queryItems;

    /// Nothing for a text that is no URI: no scheme, a character outside the URI syntax (white space,
    /// controls and non-ASCII included), a broken percent escape or one that decodes to invalid UTF-8
    /// in a query item, or a port that is not digits.
    [[nodiscard]] static std::optional<WidgetInstallLink> split(std::string_view text);

    bool operator==(const WidgetInstallLink&) const = default;
};

} // namespace lyrewave
