#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateBus.h"

#include <optional>

namespace lyrewave::test {

/// gnome-keyring-daemon serving the Secret Service on a private bus, as a user's session would: its "login"
/// collection, named by the "default" alias, is unlocked with a password from standard input. Its "session"
/// collection lives in memory only, and stays unlocked. It keeps its files in the sandbox's home, and ends
/// with this object.
class GnomeKeyring {
public:
    explicit GnomeKeyring(const PrivateBus& bus);

    /// Locks the login collection through the Secret Service, as a screen locker does.
    void lock();
    /// Unlocks the login collection with its password, as the session's login does, keeping the daemon and
    /// what it holds in memory.
    void unlock();

    /// Ends the daemon and starts it again, with its items and unlocked: nothing else unlocks it without a
    /// prompt.
    void restart();

    /// Runs a program, such as `secret-tool`, on the bus, feeding it `input`, and gives its output once it
    /// has ended.
    [[nodiscard]] std::string run(std::vector<std::string> command, std::string_view input = {}) const;

private:
    void start();

    std::string address_;
    std::optional<ChildProcess> daemon_;
};

} // namespace lyrewave::test
