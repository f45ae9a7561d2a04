#pragma once

#include "LyrewaveKit/Widget/Settings/WidgetSettings.h"
#include "Platform/Async/Executor.h"
#include "Platform/Async/Task.h"
#include "Platform/Files/FileError.h"

#include <map>
#include <optional>
#include <string>

namespace lyrewave {

/// Each widget's settings, one "settings.json" per widget under the settings folder, which the family's
/// processes share. Calls run one at a time on the store's own executor, none suspending, and cache what
/// they read or wrote; a write replaces the file in one step, so a reader in any process sees the old
/// settings or the new ones, never a part. Between processes the last writer wins, and another process's
/// change shows here only once this store's entry is invalidated.
///
/// Identifiers are used as one path component as they are; one that cannot be a file name (empty, ".",
/// "..", or holding "/") has no file: it loads as empty and cannot be saved.
class WidgetSettingsManager {
public:
    /// `directoryOverride` replaces the settings folder.
    explicit WidgetSettingsManager(std::optional<Path> directoryOverride = std::nullopt);

    /// The process's store, over the shared settings folder.
    [[nodiscard]] static WidgetSettingsManager& shared();

    /// The cached settings, else the file's; empty when it is missing or unreadable (which is logged), and
    /// then not cached. Never fails and never changes the file.
    [[nodiscard]] Task<WidgetSettings> loadSettings(std::string widget);
    /// Throws the file or encoding error, leaving the old file and the cache as they were.
    Task<> saveSettings(WidgetSettings settings, std::string widget);
    /// Load, set and save in one turn, so that no other call of this store comes between.
    Task<> setValue(std::string key, WidgetSettingValue value, std::string widget);
    /// Stores exactly the schema's defaults, the last of repeated identifiers winning.
    Task<> resetSettings(std::string widget, std::optional<WidgetSettingsSchema> schema);
    /// Removes the file, not its folder; a failure is logged, and keeps the cache entry.
    Task<> deleteSettings(std::string widget);
    Task<> invalidateCache(std::string widget);

    /// The override, else "WidgetSettings" in the group container, else in the data folder's "Lyrewave".
    [[nodiscard]] Path settingsDirectory() const;

private:
    [[nodiscard]] std::optional<Path> settingsFile(const std::string& widget) const;
    WidgetSettings load(const std::string& widget);
    void save(const WidgetSettings& settings, const std::string& widget);

    std::optional<Path> directoryOverride_;
    ExecutorPtr executor_;
    std::map<std::string, WidgetSettings> cache_;
};

} // namespace lyrewave
