#pragma once

#include "LyrewaveKit/Widget/Library/WidgetPackage.h"
#include "Platform/Base/Enum.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

enum class WidgetSortField { name, dateAdded, author };

constexpr auto casesOf(WidgetSortField) {
    using enum WidgetSortField;
    return namedCases<WidgetSortField>({{name, "name"}, {dateAdded, "dateAdded"}, {author, "author"}});
}

/// What the user chose for the list of installed widgets, and the pure rules that make the list shown.
struct WidgetListArrangement {
    std::string searchText;
    WidgetSortField sortField = WidgetSortField::name;
    bool ascending = true;
    /// Only this author's widgets; none or empty for all.
    std::optional<std::string> author;

    /// Filtered by author (exact), then by the search (trimmed, folded for case and accents, a substring of
    /// "<name> <author>"), then sorted.
    [[nodiscard]] std::vector<WidgetPackage> apply(std::vector<WidgetPackage> packages) const;

    /// Each author once (exact text), ordered without regard to case, then by bytes.
    [[nodiscard]] static std::vector<std::string> authors(const std::vector<WidgetPackage>& packages);

    /// A total order for distinct identifiers: the field in the chosen direction, packages without a date
    /// or an author last either way, then the name without regard to case and the identifier, always
    /// ascending.
    [[nodiscard]] static bool areInIncreasingOrder(const WidgetPackage& a, const WidgetPackage& b,
                                                   WidgetSortField field, bool ascending);

    bool operator==(const WidgetListArrangement&) const = default;
};

} // namespace lyrewave
