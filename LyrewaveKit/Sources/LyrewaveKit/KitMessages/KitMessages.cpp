/*
 * Gathers the message sets of the main port, Last.fm, history, the lock screen and the widgets
 * into one registry, built afresh on each call and returned by value.
 */
#include "LyrewaveKit/KitMessages/KitMessages.h"

#include "LyrewaveKit/History/HistoryMessages.h"
#include "LyrewaveKit/LastFm/LastFmMessages.h"
#include "LyrewaveKit/LockScreen/LockScreenMessages.h"
#include "LyrewaveKit/MessagePort/MainPortMessages.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"

namespace lyrewave {

MessageRegistry kitMessages() {
    MessageRegistry registry;
    registry.add(MainPortMessages::all)
        .add(LastFmMessages::all)
        .add(HistoryMessages::all)
        .add(LockScreenMessages::all)
        .add(WidgetMessages::all);
    return registry;
}

} // namespace lyrewave
