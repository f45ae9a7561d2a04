#pragma once

#include "LyrewaveKit/TitleCleaner/TitleCleanerCache.h"
#include "Platform/Dependencies/Dependencies.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// Turns a track title, as a player reports it, into the title to scrobble, without release tags.
struct TitleCleanerClient {
    /// Never fails; may run in many tasks at once.
    std::function<Task<std::string>(std::string title)> clean;

    /// A step that may give no title: the language model's.
    using ModelStep = std::function<Task<std::optional<std::string>>(std::string title)>;
    /// A step that always gives a title, maybe the one it was given: the regular expressions'.
    using FallbackStep = std::function<std::string(std::string_view title)>;

    /// The cleaning chain for one raw title, which is also its key in the cache: a cached title that the
    /// validator still accepts, exactly as stored; otherwise the model's title, else the fallback's, which is
    /// then stored whichever it was. Only the cache's steps are serialised; the rest runs in the caller's
    /// task. Two calls for one new title may both clean it and both store. The cache outlives the task.
    [[nodiscard]] static Task<std::string> cleanTitle(std::string title,
                                                      std::shared_ptr<TitleCleanerCache> cache,
                                                      ModelStep model, FallbackStep fallback);

    /// The chain over a cache of 500 entries in the user's application support folder, the system's model
    /// and the kit's tag remover. Reads no file until its first call.
    [[nodiscard]] static TitleCleanerClient live();
    /// Reports "Unimplemented: 'TitleCleanerClient.clean'" and gives the title unchanged.
    [[nodiscard]] static TitleCleanerClient placeholder();

    static constexpr std::int64_t liveCapacity = 500;
};

/// The registry's `titleCleaner`: the live client, built once per process on first use. Previews use that
/// same client.
struct TitleCleanerClientKey {
    using Value = TitleCleanerClient;
    static constexpr std::string_view name = "titleCleaner";
    static Value liveValue() { return TitleCleanerClient::live(); }
    static Value previewValue() { return standingDependency<TitleCleanerClientKey>(); }
    static Value placeholderValue() { return TitleCleanerClient::placeholder(); }
};

} // namespace lyrewave
