/*
 * Takes a title through the cache, the model and the fallback, stopping at the first usable
 * answer. The live client's closure holds the cache by shared pointer, so copies of that client
 * share its entries. The placeholder uses neither cache nor cleaning steps.
 */
#include "LyrewaveKit/TitleCleaner/TitleCleanerClient.h"

#include "LyrewaveKit/TitleCleaner/CleanedTitleValidator.h"
#include "LyrewaveKit/TitleCleaner/FoundationModelTitleCleaner.h"
#include "LyrewaveKit/TitleCleaner/RegexTagsRemover.h"
#include "Platform/Dependencies/Unimplemented.h"

namespace lyrewave {

Task<std::string> TitleCleanerClient::cleanTitle(std::string title, std::shared_ptr<TitleCleanerCache> cache,
                                                 ModelStep model, FallbackStep fallback) {
    // A cached title that the validator refuses counts as a miss, and the store below then
    // replaces it under the same key.
    if (auto cached = co_await cache->lookup(title))
        if (CleanedTitleValidator::validate(title, *cached))
            co_return *std::move(cached);
    std::optional<std::string> cleaned = co_await model(title);
    if (!cleaned)
        cleaned = fallback(title);
    // A fallback's title is stored like the model's, so the model is not asked again for this
    // title while the entry stays and validates.
    co_await cache->store(*cleaned, title);
    co_return *std::move(cleaned);
}

TitleCleanerClient TitleCleanerClient::live() {
    const auto cache = std::make_shared<TitleCleanerCache>(std::nullopt, liveCapacity);
    return {.clean = [cache](std::string title) {
        return cleanTitle(
            std::move(title), cache,
            [](std::string raw) { return FoundationModelTitleCleaner::clean(std::move(raw)); },
            [](std::string_view raw) { return RegexTagsRemover::shared().removeTags(raw); });
    }};
}

TitleCleanerClient TitleCleanerClient::placeholder() {
    return {.clean = [](std::string title) -> Task<std::string> {
        reportUnimplemented("TitleCleanerClient.clean");
        co_return title;
    }};
}

} // namespace lyrewave
