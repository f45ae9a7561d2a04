#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// The shape of a structured answer, as a model is told it: a named object type and its properties.
struct GenerationSchema {
    struct Property {
        std::string name;
        std::optional<std::string> description;
        /// The JSON type of its value, such as "string".
        std::string type;
        /// Rules that narrow what may be generated, such as a pattern; none when anything of the type goes.
        std::vector<std::string> guides;

        bool operator==(const Property&) const = default;
    };

    std::string type;
    std::optional<std::string> description;
    std::vector<Property> properties;

    bool operator==(const GenerationSchema&) const = default;
};

} // namespace lyrewave
