#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrewave {

/// Header fields in their order. Names are compared without regard to case.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    /// Replaces every field of that name. False, changing nothing, for a name that is no token or a value
    /// holding CR, LF or NUL, which could start a field of its own.
    bool set(std::string_view name, std::string_view value);
    /// Keeps the fields of that name that are there already; refuses like `set`.
    bool add(std::string_view name, std::string_view value);
    void remove(std::string_view name);

    /// The first field of that name.
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
    [[nodiscard]] const std::vector<Field>& fields() const { return fields_; }

    [[nodiscard]] static bool isValidName(std::string_view name);
    [[nodiscard]] static bool isValidValue(std::string_view value);

    bool operator==(const HttpHeaders&) const = default;

private:
    std::vector<Field> fields_;
};

} // namespace lyrewave
