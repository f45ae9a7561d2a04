/*
 * Loads and saves widget settings as JSON files behind an in-memory cache. Each task runs one
 * lambda on a serial executor, and load and save, which use cache_ without a lock, are called only
 * from such lambdas. A read tries the cache, then the file; a write goes to the file, then the
 * cache, so the cache takes new settings only once the file has them. The lambdas capture this, so
 * the store must outlive its tasks.
 */
#include "LyrewaveKit/Widget/Settings/WidgetSettingsManager.h"

#include "Platform/Async/Spawn.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Log/Logger.h"

namespace lyrewave {

namespace {

constexpr Logger logger("LyrewaveKit", "WidgetSettingsManager");
constexpr std::string_view groupIdentifier = "group.pl.brindlemoss.Lyrewave";

} // namespace

WidgetSettingsManager::WidgetSettingsManager(std::optional<Path> directoryOverride)
    : directoryOverride_(std::move(directoryOverride)),
      executor_(makeSerialExecutor("WidgetSettingsManager")) {}

WidgetSettingsManager& WidgetSettingsManager::shared() {
    // Created on first use and never deleted, so tasks that captured this store stay valid until
    // the process ends.
    static auto* const store = new WidgetSettingsManager();
    return *store;
}

Path WidgetSettingsManager::settingsDirectory() const {
    if (directoryOverride_)
        return *directoryOverride_;
    if (const auto container = Folders::groupContainer(groupIdentifier))
        return *container / "WidgetSettings";
    return Folders::data() / "Lyrewave" / "WidgetSettings";
}

std::optional<Path> WidgetSettingsManager::settingsFile(const std::string& widget) const {
    // Joined to the folder, these names would give a path that is not the widget's own subfolder.
    if (widget.empty() || widget == "." || widget == ".." || widget.contains('/'))
        return std::nullopt;
    return settingsDirectory() / widget / "settings.json";
}

WidgetSettings WidgetSettingsManager::load(const std::string& widget) {
    if (const auto cached = cache_.find(widget); cached != cache_.end())
        return cached->second;
    const auto file = settingsFile(widget);
    std::error_code error;
    // symlink_status does not follow links, so a dangling link goes on to the read instead of
    // passing as a missing file. A status that cannot be read counts as missing.
    if (!file || !std::filesystem::exists(std::filesystem::symlink_status(*file, error))) {
        logger.debug("No settings file for widget: %{public}s", widget);
        return {};
    }
    try {
        WidgetSettings settings = JsonDecoder{}.decode<WidgetSettings>(Files::read(*file));
        // Only a successful decode gets here, so after a failure the next load tries the file
        // again.
        cache_.insert_or_assign(widget, settings);
        logger.debug("Loaded settings for widget: %{public}s", widget);
        return settings;
    } catch (const std::exception& failure) {
        logger.error("Failed to load settings for %{public}s: %s", widget, std::string(failure.what()));
        return {};
    }
}

void WidgetSettingsManager::save(const WidgetSettings& settings, const std::string& widget) {
    const auto file = settingsFile(widget);
    if (!file)
        throw FileError("save settings for", widget, EINVAL);
    Files::createDirectories(file->parent_path());
    // Encoding comes before the write, so an encoding error leaves the old file alone, though the
    // folder may have been created by then.
    const Bytes bytes = JsonEncoder{.layout = JsonLayout::pretty}.encode(settings);
    Files::writeAtomically(*file, bytes);
    cache_.insert_or_assign(widget, settings);
    logger.debug("Saved settings for widget: %{public}s", widget);
}

Task<WidgetSettings> WidgetSettingsManager::loadSettings(std::string widget) {
    // The parameter ends when this function returns, perhaps before the lambda runs, so the lambda
    // takes the string with it.
    return runOn(executor_, [this, widget = std::move(widget)] { return load(widget); });
}

Task<> WidgetSettingsManager::saveSettings(WidgetSettings settings, std::string widget) {
    return runOn(executor_, [this, settings = std::move(settings), widget = std::move(widget)] {
        save(settings, widget);
    });
}

Task<> WidgetSettingsManager::setValue(std::string key, WidgetSettingValue value, std::string widget) {
    return runOn(executor_,
                 [this, key = std::move(key), value = std::move(value), widget = std::move(widget)] {
                     // Queuing loadSettings and saveSettings here instead would let another call's
                     // write land between them and be overwritten.
                     WidgetSettings settings = load(widget);
                     settings.set(key, value);
                     save(settings, widget);
                 });
}

Task<> WidgetSettingsManager::resetSettings(std::string widget, std::optional<WidgetSettingsSchema> schema) {
    return runOn(executor_, [this, widget = std::move(widget), schema = std::move(schema)] {
        // Starts from empty settings, not from load, so stored keys without a default are dropped;
        // with no schema, empty settings are saved.
        WidgetSettings settings;
        if (schema)
            for (const WidgetSettingDefinition& definition : schema->schema)
                if (definition.defaultValue)
                    settings.set(definition.settingId, definition.defaultValue);
        save(settings, widget);
    });
}

Task<> WidgetSettingsManager::deleteSettings(std::string widget) {
    return runOn(executor_, [this, widget = std::move(widget)] {
        if (const auto file = settingsFile(widget)) {
            std::error_code error;
            // remove returns false without an error when the file vanished after the check, which
            // counts as deleted. Only a real error returns early, before the cache entry is
            // dropped.
            if (std::filesystem::exists(std::filesystem::symlink_status(*file, error)) &&
                !std::filesystem::remove(*file, error) && error) {
                logger.error("Failed to delete settings for %{public}s: %s", widget, error.message());
                return;
            }
        }
        cache_.erase(widget);
        logger.debug("Deleted settings for widget: %{public}s", widget);
    });
}

Task<> WidgetSettingsManager::invalidateCache(std::string widget) {
    return runOn(executor_, [this, widget = std::move(widget)] {
        cache_.erase(widget);
        logger.debug("Invalidated cache for widget: %{public}s", widget);
    });
}

} // namespace lyrewave
