#include "Platform/LanguageModel/GeneratedContent.h"

#include "Platform/LanguageModel/LanguageModel.h"

namespace lyrewave {

GeneratedContent::GeneratedContent(std::initializer_list<std::pair<std::string_view, Json>> properties,
                                   std::optional<GenerationID> id)
    : id_(id) {
    Json::Object members;
    for (const auto& [name, value] : properties)
        members.insert_or_assign(std::string(name), value);
    json_ = Json(std::move(members));
}

std::string GeneratedContent::jsonText() const {
    const Bytes text = json_.serialize(JsonStyle{.keys = JsonKeyOrder::added});
    return {text.begin(), text.end()};
}

void GeneratedContent::throwMissing(std::string_view property) {
    throw LanguageModelError("The generated content has no property “" + std::string(property) + "”.");
}

void GeneratedContent::throwMistyped(std::string_view property, const JsonError& error) {
    throw LanguageModelError("The generated property “" + std::string(property) +
                             "” is not of the expected kind (" + error.what() + ").");
}

} // namespace lyrewave
