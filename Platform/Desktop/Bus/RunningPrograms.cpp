/*
 * Makes this program findable on the session bus under a name that carries its process id, and
 * finds, checks and ends other programs by the same scheme. publish takes the name, list reads the
 * names back from the bus and verifies their owners, and requestTermination rebuilds the name to
 * send `Terminate`, which arrives in the receiving program's ApplicationObject. The kernel's start
 * time in a RunningProgram guards against a reused process id. The published identifier is shared
 * state: publish sets it, the end of its subscription clears it, and current reads it.
 */
#include "Platform/Desktop/Bus/RunningPrograms.h"

#include "Platform/Async/Guarded.h"
#include "Platform/Desktop/Bus/ApplicationObject.h"
#include "Platform/Desktop/Bus/Bus.h"
#include "Platform/Desktop/Bus/BusNames.h"
#include "Platform/Log/Logger.h"
#include "Platform/Process/Processes.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <algorithm>
#include <charconv>
#include <memory>

#include <unistd.h>

namespace lyrewave {

// A request can still arrive once the publication has ended, since the object lives until the
// event loop deletes it; the flag keeps it from the callback.
void ApplicationObject::Terminate() {
    if (!hasEnded_)
        runGuarded("termination request", [this] { onTerminate_(); });
}

namespace {

constexpr Logger log = platformLogger("RunningPrograms");

std::string& publishedIdentifier() {
    static std::string identifier;
    return identifier;
}

/// The rules of the bus for a well-known name, whose last part here is always `p<pid>`.
bool makesBusName(std::string_view identifier) {
    // The bus allows a name 255 bytes; 200 leaves room for `.p` and the digits of the process id.
    if (identifier.size() > 200)
        return false;
    std::size_t parts = 0;
    // `parts` counts the parts before the current one: `org.demo` reaches `demo` with 1 and passes
    // as 2 >= 2, while `demo` alone gives 1 and fails. A trailing dot leaves an empty last part,
    // which is refused, as is an empty identifier.
    for (std::string_view rest = identifier;; ++parts) {
        const std::string_view part = rest.substr(0, rest.find('.'));
        const bool isValid = !part.empty() && !(part.front() >= '0' && part.front() <= '9') &&
                             std::ranges::all_of(part, [](char letter) {
                                 return (letter >= 'a' && letter <= 'z') ||
                                        (letter >= 'A' && letter <= 'Z') ||
                                        (letter >= '0' && letter <= '9') || letter == '_' || letter == '-';
                             });
        if (!isValid)
            return false;
        if (part.size() == rest.size())
            return parts + 1 >= 2;
        rest.remove_prefix(part.size() + 1);
    }
}

// `org.demo` in process 42 becomes `org.demo.p42`, so several processes of one bundle can be
// published side by side. The `p` is needed because no part may start with a digit.
std::string busName(std::string_view bundleIdentifier, pid_t pid) {
    return std::string(bundleIdentifier) + ".p" + std::to_string(pid);
}

/// The id in a name `<bundle identifier>.p<pid>`, or nothing for any other name.
std::optional<pid_t> pidIn(std::string_view name, std::string_view bundleIdentifier) {
    const std::string prefix = std::string(bundleIdentifier) + ".p";
    if (!name.starts_with(prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    pid_t pid = 0;
    // from_chars has to consume the whole rest without an error, so `42x` or a number too large
    // for pid_t is no id. A leading zero is refused because `p042` would be a second name for
    // process 42, which list could then return twice.
    if (digits.empty() || digits.front() == '0' ||
        std::from_chars(digits.data(), digits.data() + digits.size(), pid) !=
            std::from_chars_result{digits.data() + digits.size(), std::errc()})
        return std::nullopt;
    return pid;
}

/// Qt takes and gives back a name with blocking calls of its own, whose time-out would be D-Bus's 25 s: for
/// the duration of the call they wait for the bus as long as the bus layer's calls do.
template <class Call>
auto withBusTimeout(QDBusConnection& bus, Call call) {
    QDBusConnectionInterface* const daemon = bus.interface();
    const int before = daemon->timeout();
    daemon->setTimeout(
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Bus::defaultTimeout).count()));
    auto result = call();
    daemon->setTimeout(before);
    return result;
}

RunningProgram describe(std::string bundleIdentifier, pid_t pid) {
    return {std::move(bundleIdentifier), pid, Processes::launchDate(pid), Processes::startTime(pid)};
}

} // namespace

RunningProgram RunningPrograms::current() {
    return describe(publishedIdentifier(), ::getpid());
}

Subscription RunningPrograms::publish(std::string bundleIdentifier, std::function<void()> onTerminate) {
    if (!makesBusName(bundleIdentifier)) {
        log.error("%{public}s makes no bus name; this program is not published", bundleIdentifier);
        return {};
    }
    auto bus = Bus::session().connection();
    if (!bus)
        return {};
    const QString name = busText(busName(bundleIdentifier, ::getpid()));
    auto object = std::make_unique<ApplicationObject>(std::move(onTerminate));
    // The object is served before the name is taken, so that whoever finds the name can call
    // `Terminate` at once. On failure the unique_ptr still deletes the object.
    if (!bus->registerObject(busText(BusNames::objectPath), object.get(),
                             QDBusConnection::ExportScriptableSlots)) {
        log.error("could not serve the application object: %{public}s",
                  bus->lastError().message().toStdString());
        return {};
    }
    if (!withBusTimeout(*bus, [&] { return bus->registerService(name); })) {
        log.error("could not own the bus name %{public}s: %{public}s", name.toStdString(),
                  bus->lastError().message().toStdString());
        bus->unregisterObject(busText(BusNames::objectPath));
        // A bus that answered too late may give the name yet: this comes after the request, and nobody
        // waits for it.
        bus->send(
            busMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"), {name}));
        return {};
    }
    publishedIdentifier() = bundleIdentifier;
    // The subscription now owns the object. It gives up the name first, so that list stops finding
    // the program, then withdraws the object. The callback may end the publication from inside
    // `Terminate`, so the object has to outlive that call and is left to deleteLater.
    return Subscription([bus = *bus, name, object = object.release()]() mutable {
        withBusTimeout(bus, [&] { return bus.unregisterService(name); });
        bus.unregisterObject(busText(BusNames::objectPath));
        object->end();
        object->deleteLater();
        publishedIdentifier().clear();
    });
}

std::vector<RunningProgram> RunningPrograms::list(std::string_view bundleIdentifier) {
    std::vector<RunningProgram> programs;
    const Bus bus = Bus::session();
    if (!bus.connection() || !makesBusName(bundleIdentifier))
        return programs;
    const auto askDaemon = [&](const char* method, const QVariantList& arguments = {}) {
        return bus.callAndWait(
            busMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                          QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method), arguments));
    };
    const QDBusReply<QStringList> names = askDaemon("ListNames");
    if (!names.isValid()) {
        log.error("could not list the bus names: %{public}s", names.error().message().toStdString());
        return programs;
    }
    for (const QString& name : names.value()) {
        const auto pid = pidIn(name.toStdString(), bundleIdentifier);
        if (!pid)
            continue;
        // Any program may take any free name: only the process that the name gives counts.
        if (const QDBusReply<uint> owner = askDaemon("GetConnectionUnixProcessID", {name});
            !owner.isValid() || owner.value() != uint(*pid))
            continue;
        // Without a start time the process has ended since the bus answered, so it is left out.
        if (RunningProgram program = describe(std::string(bundleIdentifier), *pid); program.startTime)
            programs.push_back(std::move(program));
    }
    std::ranges::sort(programs, {}, &RunningProgram::pid);
    return programs;
}

bool RunningPrograms::hasTerminated(const RunningProgram& program) {
    const auto startTime = Processes::startTime(program.pid);
    // Recorded 5000 and now 9000 means that another process has the id: true. If no start time was
    // recorded, a living process with that id counts as the same one.
    return !startTime || (program.startTime && startTime != program.startTime);
}

bool RunningPrograms::requestTermination(const RunningProgram& program) {
    const auto bus = Bus::session().connection();
    if (!bus || !makesBusName(program.bundleIdentifier))
        return false;
    QDBusMessage request = QDBusMessage::createMethodCall(
        busText(busName(program.bundleIdentifier, program.pid)), busText(BusNames::objectPath),
        busText(BusNames::applicationInterface), QStringLiteral("Terminate"));
    // If the program has ended, the bus must not try to start a service for its name.
    request.setAutoStartService(false);
    return bus->send(request);
}

} // namespace lyrewave
