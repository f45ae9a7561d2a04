#pragma once

#include "Platform/LanguageModel/LanguageModel.h"

#include <optional>
#include <string>

namespace lyrewave {

/// The model's structured answer: one text property, "title".
struct GeneratedCleanTitle {
    std::string title;

    /// The type "GeneratedCleanTitle", with no description, and its one property.
    [[nodiscard]] static GenerationSchema generationSchema();
    /// Throws `LanguageModelError` when "title" is missing or not a text.
    [[nodiscard]] static GeneratedCleanTitle from(const GeneratedContent& content);
    /// An object with the one property "title" and no generation identifier.
    [[nodiscard]] GeneratedContent generatedContent() const;
    /// The defaults built from that content: {"title":"…"}.
    [[nodiscard]] std::string promptRepresentation() const { return lyrewave::promptRepresentation(*this); }
    [[nodiscard]] std::string instructionsRepresentation() const {
        return lyrewave::instructionsRepresentation(*this);
    }

    /// The answer while it is being streamed: it keeps the generation's identifier, or a new one.
    struct PartiallyGenerated {
        GenerationID id;
        std::optional<std::string> title;

        [[nodiscard]] static PartiallyGenerated from(const GeneratedContent& content);
    };

    bool operator==(const GeneratedCleanTitle&) const = default;
};

static_assert(Generable<GeneratedCleanTitle>);

} // namespace lyrewave
