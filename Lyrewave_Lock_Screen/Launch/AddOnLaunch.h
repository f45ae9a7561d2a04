#pragma once

#include "AddOnKit/Link/AddOnLink.h"
#include "AddOnKit/Removal/SelfRemoval.h"
#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCoreApplication;

/// The add-on's launch wiring: what a launch decides on, and the parts that the program builds from the
/// live system (the link to the main app, the self-removal). Main thread only.
namespace lyrewave::AddOnLaunch {

/// The launch arguments, program path first, as the application was given them.
[[nodiscard]] std::vector<std::string> arguments();

/// Decides how this launch goes. On the run road it makes sure of the login item and calls `then`; on
/// either removal road it removes the add-on, which ends the program, and `then` never runs. Asked to
/// uninstall, it first stops the copies that run, so that none draws a card from the deleted bundle.
void run(const std::function<void()>& then);

/// The link to the main app over `client`, not started. When the main app asks for the removal, the link
/// calls `onRemovalRequested` and then runs the self-removal. `client` outlives the link.
[[nodiscard]] std::unique_ptr<AddOnLink> makeLink(MessagePortClient& client,
                                                  std::function<void()> onRemovalRequested);

/// The self-removal over the live system; when it is done it asks the application to quit.
[[nodiscard]] SelfRemoval makeSelfRemoval();

/// How long other copies get to quit before an uninstall, once asked and again once sent SIGTERM.
inline constexpr Duration stopTimeout = 5s;
inline constexpr Duration stopPollInterval = 100ms;

/// Asks the other running copies of the add-on to quit, as the installer does before it replaces one, and
/// waits until they have gone; a copy still there after `stopTimeout` gets SIGTERM and as long again.
[[nodiscard]] Task<> stopRunningCopies();

/// Logs `message`, then removes the add-on and ends the program.
void removeAndQuit(std::string_view message);

/// Asks the application to quit once control is back in its event loop.
void terminate();

} // namespace lyrewave::AddOnLaunch
