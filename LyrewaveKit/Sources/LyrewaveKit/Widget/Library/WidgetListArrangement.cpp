/*
 * Turns the installed packages into the list shown: two filters drop entries, then one comparison
 * sorts what is left. The comparison breaks ties down to the identifier, so the result does not
 * depend on the order the packages came in. The author list uses the same case-blind comparison.
 */
#include "LyrewaveKit/Widget/Library/WidgetListArrangement.h"

#include "Platform/Text/Folding.h"
#include "Platform/Text/Scalars.h"

#include <algorithm>
#include <set>

namespace lyrewave {

namespace {

/// Case ignored, accents kept, no locale.
std::weak_ordering compareIgnoringCase(const std::string& a, const std::string& b) {
    // "Clock" and "clock" come out equivalent here, so callers need a further key to tell them
    // apart.
    const Text::Insensitivity caseOnly{.toCase = true, .toDiacritics = false};
    return Text::folded(a, caseOnly) <=> Text::folded(b, caseOnly);
}

bool tieBreak(const WidgetPackage& a, const WidgetPackage& b) {
    const auto names = compareIgnoringCase(a.manifest.name, b.manifest.name);
    if (names != 0)
        return names < 0;
    return a.manifest.id < b.manifest.id;
}

// Descending tests for greater instead of negating less: equal keys must give false both ways, or
// the sort has no valid order.
bool inDirection(std::weak_ordering order, bool ascending) {
    return ascending ? order < 0 : order > 0;
}

} // namespace

bool WidgetListArrangement::areInIncreasingOrder(const WidgetPackage& a, const WidgetPackage& b,
                                                 WidgetSortField field, bool ascending) {
    switch (field) {
    case WidgetSortField::name: {
        const auto order = compareIgnoringCase(a.manifest.name, b.manifest.name);
        return order != 0 ? inDirection(order, ascending) : a.manifest.id < b.manifest.id;
    }
    case WidgetSortField::dateAdded:
        // Equal dates, and two missing ones, fall through to the tie-break.
        if (a.dateAdded && b.dateAdded && a.dateAdded->secondsSince1970 != b.dateAdded->secondsSince1970)
            return ascending ? a.dateAdded->secondsSince1970 < b.dateAdded->secondsSince1970
                             : a.dateAdded->secondsSince1970 > b.dateAdded->secondsSince1970;
        // The direction is left out on purpose of this test: dates 100, 200 and none sort
        // descending as 200, 100, none.
        if (a.dateAdded.has_value() != b.dateAdded.has_value())
            return a.dateAdded.has_value();
        return tieBreak(a, b);
    case WidgetSortField::author:
        if (a.manifest.author.has_value() != b.manifest.author.has_value())
            return a.manifest.author.has_value();
        // Past the test above both have an author or neither has, so checking one is enough to
        // read both.
        if (a.manifest.author) {
            const auto order = compareIgnoringCase(*a.manifest.author, *b.manifest.author);
            if (order != 0)
                return inDirection(order, ascending);
        }
        return tieBreak(a, b);
    }
    return false;
}

std::vector<WidgetPackage> WidgetListArrangement::apply(std::vector<WidgetPackage> packages) const {
    // The comparison is with an optional, so a package without an author is dropped as well.
    if (author && !author->empty())
        std::erase_if(packages,
                      [&](const WidgetPackage& package) { return package.manifest.author != *author; });
    // A search of white space alone becomes empty here and filters nothing.
    const std::string search = Text::folded(Text::trimmed(searchText, Text::isWhiteSpace));
    if (!search.empty())
        std::erase_if(packages, [&](const WidgetPackage& package) {
            // Name and author form one text, so for "Clock" by "Ann" the search "clock ann"
            // matches across the space.
            std::string haystack = package.manifest.name;
            if (package.manifest.author)
                haystack += ' ' + *package.manifest.author;
            return !Text::folded(haystack).contains(search);
        });
    std::ranges::sort(packages, [this](const WidgetPackage& a, const WidgetPackage& b) {
        return areInIncreasingOrder(a, b, sortField, ascending);
    });
    return packages;
}

std::vector<std::string> WidgetListArrangement::authors(const std::vector<WidgetPackage>& packages) {
    std::set<std::string> distinct;
    for (const WidgetPackage& package : packages)
        if (package.manifest.author)
            distinct.insert(*package.manifest.author);
    std::vector<std::string> result(distinct.begin(), distinct.end());
    std::ranges::sort(result, [](const std::string& a, const std::string& b) {
        const auto order = compareIgnoringCase(a, b);
        // "Ann" and "ann" are both kept, being different texts; the byte comparison puts "Ann"
        // first.
        return order != 0 ? order < 0 : a < b;
    });
    return result;
}

} // namespace lyrewave
