#include "tests/support/Keyring/GnomeKeyring.h"

#include <stdexcept>

namespace lyrewave::test {

GnomeKeyring::GnomeKeyring(const PrivateBus& bus) : address_(bus.address()) {
    start();
}

void GnomeKeyring::start() {
    daemon_.emplace(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        ChildProcess::Environment{{"DBUS_SESSION_BUS_ADDRESS", address_}});
    daemon_->sendLine("password");
    daemon_->closeInput();
    // It answers only once it owns the name, which comes after it has started.
    ChildProcess wait({"gdbus", "wait", "--session", "--timeout", "30", "org.freedesktop.secrets"},
                      {{"DBUS_SESSION_BUS_ADDRESS", address_}});
    if (wait.wait() != 0)
        throw std::runtime_error("gnome-keyring-daemon did not take its name: " + daemon_->errors());
}

void GnomeKeyring::lock() {
    (void)run({"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
               "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
               "['/org/freedesktop/secrets/collection/login']"});
}

void GnomeKeyring::restart() {
    daemon_.reset();
    // The old daemon's name must be gone before the new one can take it.
    ChildProcess gone({"sh", "-c",
                       "until ! gdbus introspect --session --dest org.freedesktop.secrets "
                       "--object-path / >/dev/null 2>&1; do sleep 0.05; done"},
                      {{"DBUS_SESSION_BUS_ADDRESS", address_}});
    if (gone.wait() != 0)
        throw std::runtime_error("gnome-keyring-daemon did not end");
    start();
}

std::string GnomeKeyring::run(std::vector<std::string> command, std::string_view input) const {
    const std::string name = command.front();
    ChildProcess program(std::move(command), {{"DBUS_SESSION_BUS_ADDRESS", address_}});
    if (!input.empty())
        program.sendLine(input);
    program.closeInput();
    if (const int status = program.wait(); status != 0)
        throw std::runtime_error(name + " failed with " + std::to_string(status) + ": " + program.errors());
    return program.output();
}

} // namespace lyrewave::test
