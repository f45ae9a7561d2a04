#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Base/Date.h"
#include "Platform/Coding/PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lyrewave {

/// One track as a player reports it. It has no JSON form of its own: it crosses processes as `XPCTrack`.
struct Track {
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    std::optional<std::string> albumArtist;
    /// The encoded image as the player delivered it.
    std::optional<Bytes> artworkData;
    /// Seconds.
    std::optional<double> duration;
    /// Absent when the player does not say.
    std::optional<bool> isLoved;
    bool isAdvertisement = false;
    /// A stream without a fixed length.
    bool isLiveStream = false;
    /// What follows "spotify:track:".
    std::optional<std::string> spotifyTrackID;
    /// Begins with "spotify:".
    std::optional<std::string> spotifyURI;
    std::optional<std::string> genre;
    std::optional<std::int64_t> releaseYear;
    std::optional<Date> releaseDate;
    std::optional<std::string> composer;
    std::optional<bool> isCompilation;
    /// "song" or "podcast", where a player says.
    std::optional<std::string> mediaKind;
    std::optional<std::int64_t> libraryPlayedCount;
    std::optional<Date> libraryPlayedDate;
    std::optional<std::int64_t> librarySkippedCount;
    std::optional<std::string> persistentID;
    std::optional<bool> isInLibrary;

    /// From the userInfo of Music.app's player notification; nothing without a name or an artist.
    [[nodiscard]] static std::optional<Track> fromUserInfo(const PropertyList::Dictionary* userInfo);
    /// From the userInfo of Spotify's; an advertisement is always a track, named if need be.
    [[nodiscard]] static std::optional<Track> fromSpotifyUserInfo(const PropertyList::Dictionary* userInfo);

    /// The same from a user info whose values are a variant of kinds that a property list holds, as a
    /// distributed notification's are.
    template <class UserInfo>
        requires(!std::same_as<UserInfo, PropertyList::Dictionary>)
    [[nodiscard]] static std::optional<Track> fromUserInfo(const UserInfo* userInfo) {
        if (!userInfo)
            return std::nullopt;
        const PropertyList::Dictionary dictionary = asDictionary(*userInfo);
        return fromUserInfo(&dictionary);
    }
    template <class UserInfo>
        requires(!std::same_as<UserInfo, PropertyList::Dictionary>)
    [[nodiscard]] static std::optional<Track> fromSpotifyUserInfo(const UserInfo* userInfo) {
        if (!userInfo)
            return std::nullopt;
        const PropertyList::Dictionary dictionary = asDictionary(*userInfo);
        return fromSpotifyUserInfo(&dictionary);
    }

    /// Whether commands such as love or skip make sense for it: advertisements take none.
    [[nodiscard]] bool isActionable() const { return !isAdvertisement; }

    bool operator==(const Track&) const = default;

private:
    template <class UserInfo>
    static PropertyList::Dictionary asDictionary(const UserInfo& userInfo) {
        PropertyList::Dictionary dictionary;
        for (const auto& [key, value] : userInfo)
            dictionary.emplace(key, std::visit([](const auto& kind) { return PropertyList(kind); }, value));
        return dictionary;
    }
};

} // namespace lyrewave
