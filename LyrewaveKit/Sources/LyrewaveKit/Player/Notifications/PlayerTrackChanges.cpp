/*
 * Gives each stream a PlayerNotificationSource of its own and yields what it reports, without the
 * hub's adoption step. Creation and teardown are both posted to the main thread and meet in a
 * shared ObserverBox, which outlives whichever task runs first.
 */
#include "LyrewaveKit/Player/Notifications/PlayerTrackChanges.h"

#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"
#include "LyrewaveKit/Player/Notifications/PlayerNotificationSource.h"
#include "Platform/Async/Executor.h"

#include <memory>
#include <mutex>

namespace lyrewave {

namespace {

/// The stream's one registration, made and ended on the main thread.
struct ObserverBox {
    std::mutex mutex;
    std::unique_ptr<PlayerNotificationSource> observer;
    // Tells a creation task that runs after the end to discard its observer; otherwise the
    // observer would stay in the box with nothing left to remove it.
    bool hasEnded = false;
};

} // namespace

AsyncStream<std::optional<Track>> playerTrackChanges(PlayerType player) {
    return AsyncStream<std::optional<Track>>([player](
                                                 const AsyncStream<std::optional<Track>>::Source& source) {
        auto box = std::make_shared<ObserverBox>();
        mainExecutor()->post([box, source, player] {
            // Declared before the lock, so an observer that is not stored is destroyed after the
            // mutex is released, still on the main thread.
            auto observer = std::make_unique<PlayerNotificationSource>(
                player,
                [source, player](const MprisPlayback& playback) {
                    const PropertyList::Dictionary userInfo = MprisTrackFields::userInfo(player, playback);
                    std::ignore =
                        source.yield(player == PlayerType::spotify ? Track::fromSpotifyUserInfo(&userInfo)
                                                                   : Track::fromUserInfo(&userInfo));
                },
                MprisPlayerNames::shared());
            const std::scoped_lock lock(box->mutex);
            if (!box->hasEnded)
                box->observer = std::move(observer);
        });
        source.onTermination([box] {
            mainExecutor()->post([box] {
                // Also declared before the lock: the observer moved out of the box is destroyed
                // once the mutex is free. It is null if creation has not run yet.
                std::unique_ptr<PlayerNotificationSource> observer;
                const std::scoped_lock lock(box->mutex);
                box->hasEnded = true;
                observer = std::move(box->observer);
            });
        });
    });
}

} // namespace lyrewave
