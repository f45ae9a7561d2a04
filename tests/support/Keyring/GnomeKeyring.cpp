/*
 * Runs gnome-keyring-daemon as a child process on a private bus and drives it from outside, partly
 * through the gdbus command and partly through GIO. The constructor and restart() both go through
 * start(), which returns only once the daemon's bus name is there, so lock(), unlock() and run()
 * can talk to the service at once. Child processes find the bus through DBUS_SESSION_BUS_ADDRESS,
 * while unlock() connects to the same address itself. Failures surface as std::runtime_error.
 */
#include "tests/support/Keyring/GnomeKeyring.h"

#include <memory>
#include <stdexcept>
#include <string_view>

#include <gio/gio.h>

namespace lyrewave::test {
namespace {

// start() feeds this to the daemon and unlock() sends it again, so both must use the same text.
constexpr std::string_view password = "password";

struct ObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct VariantRelease {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using OwnedVariant = std::unique_ptr<GVariant, VariantRelease>;

/// The result of the call, or an exception with the service's error.
OwnedVariant call(GDBusConnection* bus, const char* interface, const char* method, GVariant* parameters) {
    GError* error = nullptr;
    // The call consumes a floating `parameters`, so callers hand over a fresh g_variant_new() and
    // do not release it. The null reply type accepts whatever the method returns, and 10'000 is
    // the timeout in milliseconds.
    GVariant* result = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                   interface, method, parameters, nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr, &error);
    if (!result) {
        // The text is copied before g_error_free(), because error->message goes with the error.
        const std::string message = std::string(method) + " failed: " + error->message;
        g_error_free(error);
        throw std::runtime_error(message);
    }
    return OwnedVariant(result);
}

} // namespace

GnomeKeyring::GnomeKeyring(const PrivateBus& bus) : address_(bus.address()) {
    start();
}

void GnomeKeyring::start() {
    daemon_.emplace(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        ChildProcess::Environment{{"DBUS_SESSION_BUS_ADDRESS", address_}});
    // `--unlock` reads the password from standard input, hence the line followed by the end of
    // input.
    daemon_->sendLine(password);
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

void GnomeKeyring::unlock() {
    // The master-password call of gnome-keyring's own interface, which unlocks without a prompt. It takes
    // the password as a secret of a session, which lasts as long as the connection that opened it.
    GError* error = nullptr;
    // The message bus flag makes the connection introduce itself to the bus, without which the bus
    // would not route its calls.
    const std::unique_ptr<GDBusConnection, ObjectRelease> bus(g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    if (!bus) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("no connection to the private bus: " + message);
    }
    const OwnedVariant opened = call(bus.get(), "org.freedesktop.Secret.Service", "OpenSession",
                                     g_variant_new("(sv)", "plain", g_variant_new_string("")));
    // The reply is a pair of output and session path, so child 1 is the path. It comes with a
    // reference of its own, which needs its own owner.
    const OwnedVariant session(g_variant_get_child_value(opened.get(), 1));
    // The password as standard input gave it, line end included.
    const std::string secret = std::string(password) + '\n';
    // A secret is a session path, parameters, value and content type. The "@" marks take
    // ready-made variants: the two floating byte arrays pass to the tuple, while `session` keeps
    // its own reference. `master` is floating too and is consumed by the call's parameters.
    GVariant* master = g_variant_new(
        "(@o@ay@ays)", session.get(), g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, secret.data(), secret.size(), 1), "text/plain");
    (void)call(bus.get(), "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
               "UnlockWithMasterPassword",
               g_variant_new("(o@(oayays))", "/org/freedesktop/secrets/collection/login", master));
}

void GnomeKeyring::restart() {
    // Collections held in memory only are lost here; the login collection comes back from its
    // files.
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
    // Copied first, because `command` is moved into the process and the error message still needs
    // the name.
    const std::string name = command.front();
    ChildProcess program(std::move(command), {{"DBUS_SESSION_BUS_ADDRESS", address_}});
    // Empty input sends no line at all. Closing the input afterwards lets a program that reads to
    // the end finish, so that wait() can return.
    if (!input.empty())
        program.sendLine(input);
    program.closeInput();
    if (const int status = program.wait(); status != 0)
        throw std::runtime_error(name + " failed with " + std::to_string(status) + ": " + program.errors());
    return program.output();
}

} // namespace lyrewave::test
