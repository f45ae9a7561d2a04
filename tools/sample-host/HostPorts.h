#pragma once

#include "LyrewaveKit/KitMessages/MessagePortServer.h"

#include <string>

namespace lyrewave::sample {

/// One line of what the host records on its standard output, written out at once.
void record(const std::string& line);

/// Starts the server and returns once each of its ports takes connections, at most after 5 s: a port whose
/// name an earlier holder still holds opens only once that has let go, and an add-on that hears of the host
/// before then would find nobody.
void startServing(MessagePortServer& server);

/// As the main app does once it serves: add-ons that asked before and got no answer ask again. Records
/// "ready".
void announceReady();

/// Tells the add-ons that the main app quits, stops serving and records "quit".
void stopServing(MessagePortServer& server);

} // namespace lyrewave::sample
