#pragma once

#include "LyrewaveKit/LockScreen/LockScreenAddOnConfiguration.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnHello.h"
#include "LyrewaveKit/MessagePort/PortMessage.h"

/// The lock-screen add-on's hello to the main app over the query ports. Whatever goes wrong, the add-on
/// is answered with the locked configuration.
namespace lyrewave::LockScreenMessages {

using HelloMessage = QueryMessage<LockScreenAddOnHello, LockScreenAddOnConfiguration>;

inline constexpr HelloMessage hello{
    .type = MessageType::lockScreenHello,
    .label = "Lock-screen hello",
    .receiveTimeout = 4s,
    .answerTimeout = 3s,
    .client = {
        .notSent = [](const LockScreenAddOnHello&) { return LockScreenAddOnConfiguration::locked; },
        .expiredInQueue = [](const LockScreenAddOnHello&) { return LockScreenAddOnConfiguration::locked; },
        .failed = [](const LockScreenAddOnHello&,
                     std::int32_t) { return LockScreenAddOnConfiguration::locked; },
        .unanswered = [](const LockScreenAddOnHello&) { return LockScreenAddOnConfiguration::locked; },
        .unencodable = [](const LockScreenAddOnHello&) { return LockScreenAddOnConfiguration::locked; },
        .unencodableLine = "Lock-screen hello not sent: it did not encode"},
    .server = {
        .undecodable = [] { return std::optional(LockScreenAddOnConfiguration::locked); },
        .undecodableLine = "Lock-screen hello undecodable: answering locked",
        .unhandled =
            [](const LockScreenAddOnHello&) { return std::optional(LockScreenAddOnConfiguration::locked); },
        .late =
            [](const LockScreenAddOnHello&) { return std::optional(LockScreenAddOnConfiguration::locked); }}};

} // namespace lyrewave::LockScreenMessages
