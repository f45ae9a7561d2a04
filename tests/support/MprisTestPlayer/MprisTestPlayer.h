#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <vector>

namespace lyrewave::test {

/// A media player of our own, for what a real one cannot be made to show: any bus name (Spotify's too),
/// metadata of any shape, a track list, ratings and dates, and failures on demand. It serves from a
/// connection of its own, on the main thread's loop: a test that blocks that thread waits for it in vain.
class MprisTestPlayer : public QDBusVirtualObject {
public:
    explicit MprisTestPlayer(const QString& name);
    ~MprisTestPlayer() override;

    [[nodiscard]] QString uniqueName() const { return bus_.baseService(); }
    /// The connection it serves from, to send what it would not.
    [[nodiscard]] QDBusConnection& bus() { return bus_; }

    /// Sets a property of the root, Player or TrackList interface and announces it with
    /// PropertiesChanged, or as invalidated without its value.
    void set(const QString& interface, const QString& property, const QVariant& value,
             bool sendsValue = true);
    /// Answers for the property as for one that does not exist.
    void remove(const QString& interface, const QString& property);

    /// The tracks that `TrackList.GetTracksMetadata` knows, by `mpris:trackid`.
    void setTracks(std::map<QString, QVariantMap> tracks) { tracks_ = std::move(tracks); }

    /// From now on a call of `member` ("PlayPause", or "Get:Volume" for one property) fails with the error,
    /// or is never answered when the error is empty.
    void fail(const QString& member, const QString& error) { failures_.insert_or_assign(member, error); }

    /// What it was asked, one line a call: the member and its arguments, as "SetPosition /t/1 5000000".
    [[nodiscard]] const QStringList& calls() const { return calls_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusMessage answer(const QDBusMessage& message);

    QString label_;
    QDBusConnection bus_;
    QString name_;
    std::map<QString, QVariantMap> properties_;
    std::map<QString, QVariantMap> tracks_;
    std::map<QString, QString> failures_;
    QStringList calls_;
};

/// Metadata as Spotify's client sends it, for a track, an advertisement ("ad") or an episode: the track id
/// as an object path (`/com/spotify/track/ID`), or in URI form (`spotify:track:ID`) as older clients did.
[[nodiscard]] QVariantMap spotifyMetadata(const QString& kind, const QString& id, bool asPath);

} // namespace lyrewave::test
