// Builds a media player's state from any bytes and serves it on a private session bus, where the platform
// follows it as it follows any player's: metadata of every shape that the bus can carry and its playback
// status, sent with a change signal or announced without their values and read again. What the platform
// tells is the typed snapshot that the player's values give in the forms that players use (every other
// form counting as absent); its records and notices read back as the texts and length that the player
// gave; its artwork is loaded from a data address, or from a file address (always pointed into a folder of
// its own here), within its size limit and typed by its bytes. Web addresses are never loaded.
//
// Input: one byte (odd: announce without values), the metadata as a dictionary (below), then the playback
// status as the rest.
//   dictionary: one byte of entries (up to 11), then per entry a key and a value;
//   key: one byte, an index into the keys that players send, or past them a text of its own;
//   value: one byte of type, then its bytes: a Boolean, integers of 8 to 64 bits, a real, a text, an object
//     path, a list of texts, a list of values, a dictionary (nested at most three deep), or bytes;
//   text: one byte of length, then that many bytes (NUL bytes dropped, which no bus text holds).

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "LyrewaveKit/Player/MusicBridge/MusicCurrentTrackPayload.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/ArtworkSource.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"
#include "LyrewaveKit/Player/MusicBridge/SpotifyCurrentTrackPayload.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Subscription.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Desktop/Mpris/MprisMetadata.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "Platform/Files/Files.h"
#include "Platform/Scripting/ScriptError.h"
#include "tests/fuzz/Support/FuzzInput.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MprisTestPlayer/MprisTestPlayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using namespace lyrewave;

using FuzzInput::check;

constexpr std::string_view playerName = "org.mpris.MediaPlayer2.fuzz";

const std::string_view knownKeys[] = {
    "xesam:title",    "xesam:artist",   "xesam:album",    "xesam:albumArtist", "mpris:length",
    "mpris:trackid",  "mpris:artUrl",   "xesam:url",      "xesam:genre",       "xesam:contentCreated",
    "xesam:lastUsed", "xesam:useCount", "xesam:composer", "xesam:trackNumber", "xesam:userRating",
};

/// Takes the input from the front, and gives zeros once it has run out.
class Reader {
public:
    explicit Reader(ByteView input) : rest_(input) {}

    std::uint8_t byte() {
        if (rest_.empty())
            return 0;
        const std::uint8_t value = rest_.front();
        rest_ = rest_.subspan(1);
        return value;
    }

    template <class T>
    T number() {
        T value{};
        const std::size_t size = std::min(sizeof value, rest_.size());
        std::memcpy(&value, rest_.data(), size);
        rest_ = rest_.subspan(size);
        return value;
    }

    QString text() {
        const std::size_t size = std::min<std::size_t>(byte(), rest_.size());
        QByteArray bytes(reinterpret_cast<const char*>(rest_.data()), static_cast<qsizetype>(size));
        rest_ = rest_.subspan(size);
        bytes.removeIf([](char c) { return c == '\0'; });
        return QString::fromUtf8(bytes);
    }

    /// A valid object path, such as "/com/spotify/track/4uLU6hMC".
    QDBusObjectPath path() {
        static const QString starts[] = {
            QStringLiteral("/com/spotify/track/"), QStringLiteral("/com/spotify/ad/"),
            QStringLiteral("/com/spotify/episode/"), QStringLiteral("/org/mpd/Track/")};
        QString path = starts[byte() % std::size(starts)];
        for (const QChar c : text())
            if (c.isLetterOrNumber() && c.unicode() < 0x80)
                path += c;
        if (path.endsWith(u'/'))
            path += u'_';
        return QDBusObjectPath(path);
    }

    QVariant value(int depth) {
        switch (byte() % 14) {
        case 0:
            return (byte() & 1) != 0;
        case 1:
            return number<std::int32_t>();
        case 2:
            return number<std::uint32_t>();
        case 3:
            return QVariant::fromValue(qlonglong{number<std::int64_t>()});
        case 4:
            return QVariant::fromValue(qulonglong{number<std::uint64_t>()});
        case 5:
            return number<double>();
        case 6:
            return QVariant::fromValue(QDBusObjectPath(path()));
        case 7: {
            QStringList texts;
            for (int count = byte() % 5; count > 0; --count)
                texts.push_back(text());
            return texts;
        }
        case 8: {
            QVariantList values;
            if (depth < 3)
                for (int count = byte() % 5; count > 0; --count)
                    values.push_back(value(depth + 1));
            return values;
        }
        case 9:
            return depth < 3 ? QVariant(dictionary(depth + 1)) : QVariant(QVariantMap());
        case 10: {
            const QString bytes = text();
            return bytes.toUtf8();
        }
        case 11:
            return QVariant::fromValue(number<std::int16_t>());
        case 12:
            return QVariant::fromValue(number<std::uint8_t>());
        default:
            return text();
        }
    }

    QVariantMap dictionary(int depth) {
        QVariantMap entries;
        for (int count = byte() % 12; count > 0; --count) {
            const std::uint8_t key = byte();
            const QString name =
                key < std::size(knownKeys)
                    ? QString::fromUtf8(knownKeys[key].data(), static_cast<qsizetype>(knownKeys[key].size()))
                    : text();
            entries.insert(name, value(depth));
        }
        return entries;
    }

    QString rest() {
        QByteArray bytes(reinterpret_cast<const char*>(rest_.data()), static_cast<qsizetype>(rest_.size()));
        bytes.removeIf([](char c) { return c == '\0'; });
        rest_ = {};
        return QString::fromUtf8(bytes);
    }

private:
    ByteView rest_;
};

// Made once, and kept for the whole run.
test::ChildProcess* busDaemon = nullptr;
QCoreApplication* application = nullptr;
Subscription* mainExecutorOnQt = nullptr;
test::MprisTestPlayer* player = nullptr;
Subscription* following = nullptr;
/// What the platform told last, and how often it told.
std::optional<MprisPlayback> told;
int tellings = 0;
Path artworkFolder;

const QString playerInterface = QString::fromUtf8(MprisNames::playerInterface.data(),
                                                  static_cast<qsizetype>(MprisNames::playerInterface.size()));

/// Runs Qt's loop until the platform has told `count` times in all: the player in this process answers
/// from that loop, and the bus's messages arrive through it. The loop sleeps until something happens.
void waitForTellings(int count) {
    while (tellings < count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void startBus(int& argc, char** argv) {
    const Path& home = FuzzInput::privateHome();
    const Path configuration = home / "bus.conf";
    const std::string text = "<busconfig><type>session</type><listen>unix:dir=" + (home / "run").string() +
                             "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                             "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>";
    FuzzInput::write(configuration, asBytes(text));
    busDaemon = new test::ChildProcess(
        {"dbus-daemon", "--nofork", "--print-address", "--config-file", configuration});
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busDaemon->firstLine().c_str(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (home / "no-bus").string()).c_str(), 1);
    application = new QCoreApplication(argc, argv);
    // Qt holds back what arrives on a new connection until its loop has run once.
    std::ignore = QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.DBus"));
    QCoreApplication::processEvents();
    mainExecutorOnQt = new Subscription(attachMainExecutorToQt());
    player = new test::MprisTestPlayer(QString::fromUtf8(playerName.data(), playerName.size()));
    following = new Subscription(MprisPlayer(std::string(playerName))
                                     .followPlayback(
                                         [](const MprisPlayback& playback) {
                                             told = playback;
                                             ++tellings;
                                         },
                                         true));
    waitForTellings(1);
}

/// The pictures of a folder that a file address may name.
void makeArtworkFolder() {
    artworkFolder = FuzzInput::privateHome() / "artwork";
    FuzzInput::write(artworkFolder / "cover.png", asBytes("\x89PNG\r\n\x1a\nnot really a picture"));
    FuzzInput::write(artworkFolder / "cover art.jpg", asBytes("\xff\xd8\xff\xe0 jpeg"));
    FuzzInput::write(artworkFolder / "odd", asBytes("neither"));
    Files::createDirectories(artworkFolder / "folder.png");
}

/// A file address names only this process's own folder: its last component is kept and put below that
/// folder, without escapes, so that no other file of the machine is read.
std::string confined(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    std::string_view rest = url.substr(scheme.size());
    const bool isLocalhost = rest.starts_with("localhost/");
    if (!isLocalhost && !rest.starts_with('/'))
        return std::string(url);
    std::string name(rest.substr(rest.rfind('/') + 1));
    std::erase(name, '%');
    return std::string(scheme) + (isLocalhost ? "localhost" : "") + artworkFolder.string() + "/" + name;
}

void loadArtwork(const std::string& url) {
    if (url.starts_with("https://"))
        return;
    const std::string address = url.starts_with("file://") ? confined(url) : url;
    try {
        const ScriptBytes artwork = ArtworkSource::load(address, ArtworkSource::sharedSession(), 1s);
        check(artwork.data.size() <= ArtworkSource::sizeLimit);
        check(artwork.typeCode == ArtworkSource::imageTypeCode(artwork.data));
        check(address.starts_with("data:") || address.starts_with("file://"));
    } catch (const ScriptError& error) {
        check(error.number() == -1708);
    }
}

// What the platform must read of each value the player sent, in the forms that players use.

/// Whether the reading cannot be told beforehand: bytes, alone or in a list, read as texts of their own
/// making.
bool isBytes(const QVariant& sent) {
    if (sent.metaType() == QMetaType::fromType<QVariantList>())
        return std::ranges::any_of(sent.toList(), isBytes);
    return sent.metaType() == QMetaType::fromType<QByteArray>();
}

std::optional<std::string> expectedText(const QVariant& sent) {
    if (sent.metaType() == QMetaType::fromType<QString>())
        return sent.toString().toStdString();
    if (sent.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return sent.value<QDBusObjectPath>().path().toStdString();
    return std::nullopt;
}

std::optional<std::vector<std::string>> expectedTexts(const QVariant& sent) {
    if (sent.metaType() == QMetaType::fromType<QString>())
        return std::vector{sent.toString().toStdString()};
    std::vector<std::string> texts;
    if (sent.metaType() == QMetaType::fromType<QStringList>()) {
        for (const QString& text : sent.toStringList())
            texts.push_back(text.toStdString());
        return texts;
    }
    if (sent.metaType() == QMetaType::fromType<QVariantList>()) {
        for (const QVariant& item : sent.toList()) {
            if (item.metaType() != QMetaType::fromType<QString>())
                return std::nullopt;
            texts.push_back(item.toString().toStdString());
        }
        return texts;
    }
    return std::nullopt;
}

std::optional<std::int64_t> expectedInteger(const QVariant& sent) {
    switch (sent.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sent.toLongLong();
    case QMetaType::UChar:
    case QMetaType::UInt:
        return static_cast<std::int64_t>(sent.toULongLong());
    case QMetaType::ULongLong:
        if (sent.toULongLong() <= std::uint64_t{INT64_MAX})
            return static_cast<std::int64_t>(sent.toULongLong());
        return std::nullopt;
    case QMetaType::Double: {
        const double real = sent.toDouble();
        if (std::trunc(real) == real && real >= -0x1p63 && real < 0x1p63)
            return static_cast<std::int64_t>(real);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> expectedNumber(const QVariant& sent) {
    if (sent.metaType().id() == QMetaType::Double)
        return sent.toDouble();
    if (sent.metaType().id() == QMetaType::ULongLong)
        return static_cast<double>(sent.toULongLong());
    if (const auto integer = expectedInteger(sent); integer && sent.metaType().id() != QMetaType::Double)
        return static_cast<double>(*integer);
    return std::nullopt;
}

template <class T, class Expect>
void checkField(const QVariantMap& sent, const char* key, const std::optional<T>& read, Expect expected) {
    const auto found = sent.find(QString::fromUtf8(key));
    if (found == sent.end()) {
        check(!read);
        return;
    }
    if (isBytes(*found))
        return;
    const std::optional<T> wanted = expected(*found);
    // NaN is read as it was sent, and equals nothing.
    if constexpr (std::same_as<T, double>)
        if (wanted && read && std::isnan(*wanted))
            return check(std::isnan(*read));
    check(read == wanted);
}

void checkSnapshot(const QVariantMap& sent, const MprisMetadata& read) {
    checkField(sent, "xesam:title", read.title, expectedText);
    checkField(sent, "xesam:album", read.album, expectedText);
    checkField(sent, "mpris:trackid", read.trackId, expectedText);
    checkField(sent, "mpris:artUrl", read.artUrl, expectedText);
    checkField(sent, "xesam:url", read.url, expectedText);
    checkField(sent, "xesam:contentCreated", read.contentCreated, expectedText);
    checkField(sent, "xesam:artist", read.artists, expectedTexts);
    checkField(sent, "xesam:albumArtist", read.albumArtists, expectedTexts);
    checkField(sent, "xesam:genre", read.genres, expectedTexts);
    checkField(sent, "mpris:length", read.length, expectedInteger);
    checkField(sent, "xesam:useCount", read.useCount, expectedInteger);
    checkField(sent, "xesam:userRating", read.userRating, expectedNumber);
}

std::string joined(const std::optional<std::vector<std::string>>& texts) {
    std::string result;
    for (const std::string& text : texts.value_or(std::vector<std::string>()))
        result += (result.empty() ? "" : ", ") + text;
    return result;
}

/// The records read back, field for field, when no text holds the separator's character.
void checkRecords(const MprisMetadata& metadata) {
    using namespace MprisTrackFields;
    const std::string music = musicRecord(metadata);
    const std::string spotify = spotifyRecord(metadata);
    const std::string texts[] = {metadata.title.value_or(""),    joined(metadata.artists),
                                 metadata.album.value_or(""),    joined(metadata.albumArtists),
                                 metadata.trackId.value_or(""),  joined(metadata.genres),
                                 joined(metadata.composers),     metadata.contentCreated.value_or(""),
                                 metadata.lastUsed.value_or(""), metadata.url.value_or("")};
    if (std::ranges::any_of(texts, [](const std::string& text) { return text.contains('|'); }))
        return;
    check(MusicCurrentTrackPayload::fields(music).size() == MusicCurrentTrackPayload::expectedFieldCount);
    check(MusicCurrentTrackPayload::fields(spotify).size() == 6);
    const auto nonEmpty = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional(text);
    };
    const std::string& title = texts[0];
    const std::string& artist = texts[1];
    if (const auto track = MusicCurrentTrackPayload::parse(music, false, Calendar::current())) {
        check(track->title == title && track->artist == artist && track->album == nonEmpty(texts[2]) &&
              track->albumArtist == nonEmpty(texts[3]) && track->genre == nonEmpty(texts[5]));
        check(track->duration ==
              (metadata.length ? std::optional(static_cast<double>(*metadata.length) / 1e6) : std::nullopt));
        check(track->libraryPlayedCount == metadata.useCount);
    } else {
        check(title.empty() || artist.empty());
    }
    if (const auto track = SpotifyCurrentTrackPayload::parse(spotify); track && !track->isAdvertisement) {
        check(track->title == title && track->artist == artist && track->album == nonEmpty(texts[2]));
        const double seconds = metadata.length ? static_cast<double>(*metadata.length / 1000) / 1000 : 0;
        check(track->duration == (seconds > 0 ? std::optional(seconds) : std::nullopt));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startBus(*argc, *argv);
    makeArtworkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader reader(ByteView(data, size));
    const bool announcesOnly = (reader.byte() & 1) != 0;
    const QVariantMap metadata = reader.dictionary(0);
    const QString status = reader.rest();

    const int before = tellings;
    if (announcesOnly) {
        // Two signals without values, each read again.
        player->set(playerInterface, QStringLiteral("Metadata"), metadata, false);
        player->set(playerInterface, QStringLiteral("PlaybackStatus"), status, false);
        waitForTellings(before + 2);
    } else {
        // Both values in one signal, as players send them.
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << playerInterface
               << QVariantMap{{QStringLiteral("Metadata"), metadata},
                              {QStringLiteral("PlaybackStatus"), status}}
               << QStringList();
        check(player->bus().send(signal));
        waitForTellings(before + 1);
    }

    check(told && told->metadata && told->status == status.toStdString());
    const MprisMetadata& read = *told->metadata;
    checkSnapshot(metadata, read);
    checkRecords(read);
    for (const PlayerType kind : {PlayerType::appleMusic, PlayerType::spotify}) {
        const PropertyList::Dictionary info = MprisTrackFields::userInfo(kind, *told);
        check(info.contains("Player State") == !status.isEmpty());
        check(info.contains("Name") == read.title.has_value());
    }
    for (const auto& date : {read.contentCreated, read.lastUsed})
        std::ignore = MprisTrackFields::localDateText(date.value_or(""));
    if (read.artUrl)
        loadArtwork(*read.artUrl);
    return 0;
}
