/*
 * Prints each figure as it is added, so that a long run shows its progress, and keeps it for an
 * aligned Markdown table of all rows at the end.
 */
#include "CostTable.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace lyrewave::bench {

void CostTable::add(Row row) {
    // With both figures the line reads "situation: 5, bare 3"; without ours it reads "situation:
    // bare 3".
    const std::string bare = row.bare.empty() ? "" : (row.ours.empty() ? "bare " : ", bare ") + row.bare;
    std::printf("  %s: %s%s\n", row.situation.c_str(), row.ours.c_str(), bare.c_str());
    std::fflush(stdout);
    rows_.push_back(std::move(row));
}

void CostTable::print() const {
    using Cells = std::array<std::string, 5>;
    std::vector<Cells> lines{{"Situation", "Lyrewave", "Bare Qt", "Goal", "Met"}};
    for (const Row& row : rows_) {
        // A row without a goal leaves the cell blank, even if its result is known; "?" marks a
        // goal whose figure is unknown.
        const char* met = row.goal.empty() ? "" : !row.met ? "?" : *row.met ? "yes" : "**no**";
        lines.push_back({row.situation, row.ours, row.bare, row.goal, met});
    }
    // Each column is as wide as its longest cell, headings included.
    std::array<std::size_t, 5> widths{};
    for (const Cells& line : lines)
        for (std::size_t column = 0; column < widths.size(); ++column)
            widths[column] = std::max(widths[column], line[column].size());
    const auto printLine = [&](const Cells& line) {
        for (std::size_t column = 0; column < widths.size(); ++column)
            std::printf("| %-*s ", static_cast<int>(widths[column]), line[column].c_str());
        std::printf("|\n");
    };
    std::printf("\n");
    printLine(lines.front());
    Cells rule;
    for (std::size_t column = 0; column < widths.size(); ++column)
        rule[column] = std::string(widths[column], '-');
    printLine(rule);
    for (std::size_t line = 1; line < lines.size(); ++line)
        printLine(lines[line]);
}

} // namespace lyrewave::bench
