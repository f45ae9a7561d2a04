/*
 * Moves the player state and the theme through shared settings as encoded JSON, each under its own
 * key, and the artwork through a file. Writer and reader find that file by the same path rule, so
 * both need the same `artworkDirectory`, or none. Reading falls back piece by piece: a bad theme
 * does not cost the state, nor a missing state the theme.
 */
#include "LyrewaveKit/NowPlaying/WidgetStore/WidgetSharedStore.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <unistd.h>

namespace lyrewave {

namespace {

constexpr const Logger& logger = KitLoggers::widgetSharedStore;

} // namespace

std::optional<Path> WidgetSharedStore::artworkURL() const {
    // A set directory wins, and the shared container is then not looked up.
    if (artworkDirectory)
        return *artworkDirectory / artworkFileName;
    if (std::optional<Path> container = Folders::groupContainer(SharedDefaults::suiteName))
        return *container / artworkFileName;
    return std::nullopt;
}

void WidgetSharedStore::writePlayback(const LyrewavePlayerState& state, const std::optional<Bytes>& artwork) {
    if (!defaults) {
        logger.error("writePlayback: App-Group UserDefaults unavailable");
        return;
    }
    std::optional<Bytes> json = XPCCodableHelpers::encode(state);
    if (!json) {
        logger.error("writePlayback: failed to encode player state");
        return;
    }
    // Stored before the artwork is touched, so a missing path or a failed artwork write still
    // leaves the new state in place.
    defaults->set(SharedDefaultsKey::widgetKitPlayerState, PropertyList(*std::move(json)));

    const std::optional<Path> file = artworkURL();
    if (!file)
        return;
    // Artwork that is present but holds no bytes counts as artwork: it is written, not removed.
    if (artwork) {
        try {
            Files::writeAtomically(*file, *artwork);
        } catch (const FileError& error) {
            logger.error("writePlayback: failed to write artwork file: %s", error);
        }
        // Without this return the file just written would be unlinked below. Nothing is removed
        // after a failed write either.
        return;
    }
    // There may be none to remove.
    ::unlink(file->c_str());
}

void WidgetSharedStore::writeTheme(const WidgetTheme& theme) {
    if (!defaults) {
        logger.error("writeTheme: App-Group UserDefaults unavailable");
        return;
    }
    std::optional<Bytes> json = XPCCodableHelpers::encode(theme);
    if (!json) {
        logger.error("writeTheme: failed to encode theme");
        return;
    }
    defaults->set(SharedDefaultsKey::widgetKitTheme, PropertyList(*std::move(json)));
}

WidgetTheme WidgetSharedStore::readTheme() const {
    if (!defaults)
        return WidgetTheme::default_();
    const std::optional<Bytes> json = defaults->data(SharedDefaultsKey::widgetKitTheme);
    if (!json)
        return WidgetTheme::default_();
    return XPCCodableHelpers::decode<WidgetTheme>(*json).value_or(WidgetTheme::default_());
}

WidgetRenderModel WidgetSharedStore::read() const {
    // Read before the state, so that a placeholder still carries the stored theme.
    const WidgetTheme theme = readTheme();
    if (!defaults) {
        logger.error("read: App-Group UserDefaults unavailable");
        return WidgetRenderModel::placeholder(theme);
    }
    const std::optional<Bytes> json = defaults->data(SharedDefaultsKey::widgetKitPlayerState);
    if (!json)
        return WidgetRenderModel::placeholder(theme);
    std::optional<LyrewavePlayerState> state = XPCCodableHelpers::decode<LyrewavePlayerState>(*json);
    // Leaving before the artwork is read keeps a leftover file from showing beside an empty state.
    if (!state)
        return WidgetRenderModel::placeholder(theme);
    std::optional<Bytes> artwork;
    if (const std::optional<Path> file = artworkURL())
        artwork = Files::tryRead(*file);
    return {*std::move(state), std::move(artwork), theme};
}

} // namespace lyrewave
