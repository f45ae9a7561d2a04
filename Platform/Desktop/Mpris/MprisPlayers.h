#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Subscription.h"

#include <functional>
#include <string>
#include <vector>

/// The media players of the session: every name under `org.mpris.MediaPlayer2.` that has an owner. A
/// player runs while its name has an owner; a crash frees the name as a quit does.
namespace lyrewave::MprisPlayers {

/// The names of the players that run now, sorted; empty without a bus.
[[nodiscard]] Task<std::vector<std::string>> running();
/// The same, waited for on this thread for at most `timeout`; not on the main thread.
[[nodiscard]] std::vector<std::string> runningAndWait(Duration timeout = 5s);

/// Tells each player that runs (with its owner) and each that quits (with an empty owner): first those that
/// run now, then every change. Callbacks come from the main thread's loop, never from within this call.
/// Call it on the main thread, and end the subscription there. The bus cannot pick these names for this
/// program, so it hears every change of ownership on the session bus.
Subscription watch(std::function<void(const std::string& name, const std::string& owner)> onChange);

} // namespace lyrewave::MprisPlayers
