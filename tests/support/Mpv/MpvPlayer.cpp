/*
 * Starts mpv as a child process and blocks until it can be driven over D-Bus. The constructor
 * first waits for a bus name that this very process owns, then for metadata with a length, which
 * shows that a file is loaded. If either wait fails, it throws.
 */
#include "tests/support/Mpv/MpvPlayer.h"

#include "tests/support/Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <stdexcept>

namespace lyrewave::test {
namespace {

// --idle=yes keeps mpv running after its last file, and --no-config keeps the user's own settings
// out of the test.
std::vector<std::string> command(const std::vector<Path>& files) {
    std::vector<std::string> words = {"mpv",       "--no-config", "--script=/usr/lib/mpv-mpris/mpris.so",
                                      "--ao=null", "--vo=null",   "--no-terminal",
                                      "--idle=yes"};
    for (const Path& file : files)
        words.push_back(file.string());
    return words;
}

// An error reply, or none within 2000 ms, counts as "not yet", so the caller's polling goes on.
bool hasLength(const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Metadata");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const auto metadata =
        qdbus_cast<QVariantMap>(reply.arguments().constFirst().value<QDBusVariant>().variant());
    return metadata.contains(QStringLiteral("mpris:length"));
}

} // namespace

MpvPlayer::MpvPlayer(const std::vector<Path>& files) : process_(command(files)) {
    QDBusConnectionInterface* const daemon = QDBusConnection::sessionBus().interface();
    const std::string plain = "org.mpris.MediaPlayer2.mpv";
    // For pid 4321 this is "org.mpris.MediaPlayer2.mpv.instance4321".
    const std::string instance = plain + ".instance" + std::to_string(process_.pid());
    // The plain name may belong to another mpv, so the owner's pid decides. While nobody owns the
    // name the reply is invalid.
    const auto isOurs = [&](const std::string& name) {
        const QDBusReply<uint> owner = daemon->servicePid(QString::fromStdString(name));
        return owner.isValid() && owner.value() == uint(process_.pid());
    };
    if (!waitUntil([&] {
            for (const std::string& name : {plain, instance})
                if (isOurs(name)) {
                    busName_ = name;
                    return true;
                }
            // A child that has exited ends the wait early; busName_ is then still empty, which
            // leads to the exception below.
            return !process_.isRunning();
        }) ||
        busName_.empty())
        throw std::runtime_error("mpv did not come onto the bus: " + process_.errors());
    if (!waitUntil([&] { return hasLength(QString::fromStdString(busName_)); }))
        throw std::runtime_error("mpv read no file");
}

} // namespace lyrewave::test
