#pragma once

#include "Platform/Base/UUID.h"
#include "Platform/Coding/Coding.h"

#include <optional>
#include <string_view>

namespace lyrewave {

/// Tells apart the pieces of one generation, so that a streamed answer can be put together.
struct GenerationID {
    UUID value;

    /// A new identifier, unlike every other.
    [[nodiscard]] static GenerationID make() { return {UUID::random()}; }

    bool operator==(const GenerationID&) const = default;
};

/// What a model generates for a structured answer: a JSON value, usually an object of properties, with the
/// identifier of its generation when it has one.
class GeneratedContent {
public:
    explicit GeneratedContent(Json json, std::optional<GenerationID> id = std::nullopt)
        : json_(std::move(json)), id_(id) {}

    /// An object of these properties, in this order. Of properties with one name the later one counts.
    GeneratedContent(std::initializer_list<std::pair<std::string_view, Json>> properties,
                     std::optional<GenerationID> id);

    [[nodiscard]] const Json& json() const { return json_; }
    /// The content as compact JSON text, members in the order they were added: how a generated value
    /// reads when it is put into a prompt or into instructions.
    [[nodiscard]] std::string jsonText() const;
    [[nodiscard]] const std::optional<GenerationID>& id() const { return id_; }

    /// The property as a `T`: a text, a number, a truth value or a record. Throws `LanguageModelError` when
    /// it is missing or of another kind.
    template <class T>
    [[nodiscard]] T value(std::string_view property) const {
        const Json* member = json_.find(property);
        if (!member || member->isNull())
            throwMissing(property);
        try {
            return JsonDecoder{}.fromJson<T>(*member);
        } catch (const JsonError& error) {
            throwMistyped(property, error);
        }
    }

    /// As `value`, but a missing property gives nothing.
    template <class T>
    [[nodiscard]] std::optional<T> valueIfPresent(std::string_view property) const {
        const Json* member = json_.find(property);
        if (!member || member->isNull())
            return std::nullopt;
        return value<T>(property);
    }

    bool operator==(const GeneratedContent&) const = default;

private:
    [[noreturn]] static void throwMissing(std::string_view property);
    [[noreturn]] static void throwMistyped(std::string_view property, const JsonError& error);

    Json json_;
    std::optional<GenerationID> id_;
};

} // namespace lyrewave
