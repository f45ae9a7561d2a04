/*
 * Builds the table that ties the kit's messages to the server's callbacks and hands it to the port
 * server at construction, before the owner has set them.
 */
#include "LyrewaveKit/KitMessages/MessagePortServer.h"

#include "LyrewaveKit/LastFm/LastFmMessages.h"
#include "LyrewaveKit/MessagePort/MainPortMessages.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"

namespace lyrewave {

// `ports_` is the last member, so the callbacks and waits that the table refers to already exist
// when messages() runs. Declared earlier, it would be built from members not yet constructed.
MessagePortServer::MessagePortServer() : ports_(messages()) {}

// Each entry reads its field, and the wait of a query, whenever a message comes: the owner sets them after
// construction.
std::vector<std::unique_ptr<ServedMessage>> MessagePortServer::messages() const {
    std::vector<std::unique_ptr<ServedMessage>> table;
    table.push_back(served(MainPortMessages::requestState, onStateRequested));
    table.push_back(served(MainPortMessages::performAction, onActionReceived));
    table.push_back(served(MainPortMessages::setVolume, onVolumeChangeReceived));
    table.push_back(served(MainPortMessages::setRating, onRatingChangeReceived));
    table.push_back(servedAsWritten(WidgetMessages::widgetData, onWidgetDataRequested));
    table.push_back(served(LastFmMessages::query, onLastFmQueryReceived));
    table.push_back(served(LastFmMessages::call, onLastFmCallReceived));
    table.push_back(served(LastFmMessages::image, onLastFmImageReceived));
    // The history query and the hello pass a wait of their own, which the owner can change; the
    // Last.fm entries above pass none.
    table.push_back(served(HistoryMessages::query, onHistoryQueryReceived, historyQueryTimeout));
    table.push_back(served(LockScreenMessages::hello, onLockScreenHelloReceived, lockScreenHelloTimeout));
    return table;
}

} // namespace lyrewave
