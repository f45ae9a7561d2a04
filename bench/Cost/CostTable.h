#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lyrewave::bench {

/// The figures of one run, each beside the bare program's and the goal, printed as a Markdown table.
class CostTable {
public:
    struct Row {
        std::string situation;
        std::string ours;
        std::string bare;
        std::string goal;
        /// Unknown when the figure could not be taken.
        std::optional<bool> met;
    };

    void add(Row row);
    void print() const;

private:
    std::vector<Row> rows_;
};

} // namespace lyrewave::bench
