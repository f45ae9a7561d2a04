#pragma once

#include "AddOnKit/Presentation/PresentationDriver.h"
#include "Platform/Async/Lifetime.h"
#include "Platform/Async/Observable.h"
#include "Platform/Base/Subscription.h"

namespace lyrewave {

/// Tells the driver whether there is music to show: the latest visibility of each turn of the main loop,
/// and the main app's quit notice. Confined to the main executor.
///
/// The quit reaches the driver at once, apart from the visibility. So that a state taken in the same turn,
/// which brings the music back, is not lost on the way, the driver hears the visibility as it stands once
/// that turn is over.
class MusicFeed {
public:
    /// `isVisible` and `driver` outlive the feed.
    MusicFeed(const Observable<bool>& isVisible, PresentationDriver& driver);

    /// The main app is quitting: the card goes at once, until the music shows again.
    void quit();

private:
    const Observable<bool>& isVisible_;
    PresentationDriver& driver_;
    Lifetime lifetime_;
    Subscription following_;
};

} // namespace lyrewave
