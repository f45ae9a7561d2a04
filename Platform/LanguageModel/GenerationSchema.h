#pragma once

#include "Platform/Coding/Json.h"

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

    /// The schema as a model reads it in a prompt: a JSON Schema object with the type's name as its
    /// "title", each property with its "type", "description" and "guides" where it has them, every
    /// property required and no other allowed.
    [[nodiscard]] Json json() const;

    bool operator==(const GenerationSchema&) const = default;
};

} // namespace lyrewave
