#pragma once

#include "tests/support/ChildProcess.h"

namespace lyrewave::test {

/// Set in the environment of a test program that its parent started: it then keeps the parent's buses
/// rather than making its own.
inline constexpr const char* sharedBusesVariable = "LYREWAVE_TEST_SHARED_BUSES";

/// A D-Bus daemon of the test's own, which starts no services by itself.
class PrivateBus {
public:
    /// `services` names those of the system's services, such as "org.gnome.keyring.SystemPrompter", that it
    /// may start when asked for them, in the environment that the test has when it makes the bus.
    explicit PrivateBus(const std::vector<std::string>& services = {});

    /// For `DBUS_SESSION_BUS_ADDRESS` or `DBUS_SYSTEM_BUS_ADDRESS`.
    [[nodiscard]] const std::string& address() const { return address_; }

private:
    ChildProcess daemon_;
    std::string address_;
};

} // namespace lyrewave::test
