#pragma once

#include "AddOnKit/InstallerSignals/InstallerSignals.h"
#include "AddOnKit/Link/AddOnLink.h"
#include "AddOnKit/Player/PlayerActions.h"
#include "AddOnKit/Player/PlayerModel.h"
#include "AddOnKit/Presentation/MusicFeed.h"
#include "AddOnKit/Presentation/PresentationDriver.h"
#include "AddOnKit/Refresher/StateRefresher.h"
#include "AddOnKit/Volume/VolumeSender.h"
#include "LyrewaveKit/Family/Notifications/DarwinNotificationObserver.h"
#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "Lyrewave_Lock_Screen/CardWindows/CardWindowController.h"
#include "Lyrewave_Lock_Screen/LockMonitor/LockMonitor.h"
#include "Platform/Async/Lifetime.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Log/Logger.h"

#include <memory>
#include <optional>
#include <vector>

namespace lyrewave {

/// The add-on's central object: it owns every part of the running add-on and wires each input to the part
/// that acts on it. Player states go into the card model; the link's permission and the model's music into
/// the presentation driver; the driver's states into the card windows and the state refresher; the lock
/// monitor's events into the driver; the card's buttons and slider into commands to the main app.
/// It decides nothing about locking, windows or the card's contents itself.
///
/// Main thread only. Every callback that it hands to another part holds it weakly, but for the card maker
/// of its own card-window controller; its own tasks end with it.
class AddOnCoordinator {
public:
    /// Makes the parts that exist from the start; starts nothing.
    AddOnCoordinator();
    AddOnCoordinator(const AddOnCoordinator&) = delete;
    AddOnCoordinator& operator=(const AddOnCoordinator&) = delete;
    ~AddOnCoordinator();

    /// Hands over from older copies, then starts, or ends this copy when an older one stays. Once.
    void launch();

    /// The teardown before the self-removal: stops everything, in order, and closes the windows. Once.
    void beginRemoval();

    /// Stops the state refresher and closes the windows before the program ends.
    void prepareForTermination();

    /// Sends a command to the main app, unless the removal has begun.
    void send(LyrewaveAction action);

private:
    void start();
    void applyState(const LyrewavePlayerState& state);
    void refresh();
    void sendThrottledVolume(int volume);
    void presentationChanged(const PresentationState& state);
    void helloInBackground();
    void closeWindows();
    void applyWindowSteps(const PresentationState& next);
    [[nodiscard]] PlayerActions makeActions();
    void observe();
    void registerDarwinObservers();

    Logger log_;
    Logger playerLog_;
    MessagePortClient client_;
    PlayerModel model_;
    PresentationDriver driver_;
    LockMonitor monitor_;
    std::unique_ptr<AddOnLink> link_;
    std::unique_ptr<InstallerSignals> installerSignals_;
    std::unique_ptr<CardWindowController> controller_;
    std::unique_ptr<StateRefresher> refresher_;
    std::unique_ptr<VolumeSender> volume_;
    std::vector<DarwinNotificationObserver> darwinObservers_;
    std::vector<Subscription> observations_;
    std::optional<MusicFeed> musicFeed_;
    bool isRemoving_ = false;
    bool isLaunched_ = false;
    Lifetime lifetime_;
    /// Last, so that they end first, with everything that they use still there.
    ScopedTask launching_;
    ScopedTask hello_;
};

} // namespace lyrewave
