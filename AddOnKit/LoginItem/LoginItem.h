#pragma once

#include "AddOnKit/LoginItem/LoginItemClient.h"
#include "Platform/Log/Logger.h"

/// The add-on's login-item policy. The registration belongs to the user: the add-on registers only when
/// nothing is registered, and leaves every other state alone.
namespace lyrewave::LoginItem {

/// Registers the item when it is not registered or not found, and logs what it did. Never throws; a
/// failure is logged, and the next launch tries again.
void ensureRegistered(const LoginItemClient& client, const Logger& log);

} // namespace lyrewave::LoginItem
