/*
 * Maps the `title` field to the property "title" in both directions: the schema requests it, both
 * `from` functions read it and `generatedContent` writes it, so the name has to stay the same in
 * all four.
 */
#include "LyrewaveKit/TitleCleaner/GeneratedCleanTitle.h"

namespace lyrewave {

GenerationSchema GeneratedCleanTitle::generationSchema() {
    return {.type = "GeneratedCleanTitle",
            .properties = {{.name = "title",
                            .description = "The input track title with extra release tags removed. Identical "
                                           "to the input when there is nothing to remove.",
                            .type = "string"}}};
}

GeneratedCleanTitle GeneratedCleanTitle::from(const GeneratedContent& content) {
    return {.title = content.value<std::string>("title")};
}

GeneratedContent GeneratedCleanTitle::generatedContent() const {
    return GeneratedContent({{"title", Json(title)}}, std::nullopt);
}

GeneratedCleanTitle::PartiallyGenerated
GeneratedCleanTitle::PartiallyGenerated::from(const GeneratedContent& content) {
    // Content without an identifier gets a new one on each call, so two snapshots converted from
    // it differ in `id`.
    return {.id = content.id().value_or(GenerationID::make()),
            .title = content.valueIfPresent<std::string>("title")};
}

} // namespace lyrewave
