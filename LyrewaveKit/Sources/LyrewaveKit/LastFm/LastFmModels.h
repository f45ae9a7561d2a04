#pragma once

#include "Platform/Base/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the Last.fm client reads, as plain values. A URL field holds a text that parses as an absolute URL.
// Each record's JSON form has its field names as keys; an absent optional is left out.

namespace lyrewave {

/// A user's profile and lifetime totals.
struct LastFmUserInfo {
    std::string name;
    std::optional<std::string> realName;
    std::optional<std::string> url;
    std::optional<std::string> imageURL;
    std::optional<std::string> country;
    std::int64_t playcount = 0;
    std::optional<std::int64_t> artistCount;
    std::optional<std::int64_t> trackCount;
    std::optional<std::int64_t> albumCount;
    std::optional<Date> registeredDate;

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("realName", self.realName);
        field("url", self.url);
        field("imageURL", self.imageURL);
        field("country", self.country);
        field("playcount", self.playcount);
        field("artistCount", self.artistCount);
        field("trackCount", self.trackCount);
        field("albumCount", self.albumCount);
        field("registeredDate", self.registeredDate);
    }

    bool operator==(const LastFmUserInfo&) const = default;
};

/// A scrobble, or the track playing now.
struct LastFmRecentTrack {
    std::string name;
    std::string artist;
    std::optional<std::string> album;
    std::optional<std::string> url;
    std::optional<std::string> imageURL;
    /// Absent when the answer gave no time, as for the track playing now.
    std::optional<Date> date;
    bool isNowPlaying = false;
    bool isLoved = false;

    /// Artist, title and scrobble time (0.0 without one), joined by "-" without escaping.
    [[nodiscard]] std::string id() const;

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("artist", self.artist);
        field("album", self.album);
        field("url", self.url);
        field("imageURL", self.imageURL);
        field("date", self.date);
        field("isNowPlaying", self.isNowPlaying);
        field("isLoved", self.isLoved);
    }

    bool operator==(const LastFmRecentTrack&) const = default;
};

struct LastFmAlbum {
    std::string name;
    std::string artist;
    std::optional<std::string> url;
    std::optional<std::int64_t> playcount;
    std::optional<std::string> imageURL;

    /// Artist and title, joined by "-".
    [[nodiscard]] std::string id() const { return artist + "-" + name; }

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("artist", self.artist);
        field("url", self.url);
        field("playcount", self.playcount);
        field("imageURL", self.imageURL);
    }

    bool operator==(const LastFmAlbum&) const = default;
};

/// An artist of a top list or of a list of similar artists.
struct LastFmArtist {
    std::string name;
    std::optional<std::string> url;
    /// Absent in lists of similar artists.
    std::optional<std::int64_t> playcount;
    /// The similarity to the artist asked about, in answers of "artist.getSimilar" only.
    std::optional<double> match;
    std::optional<std::string> imageURL;

    [[nodiscard]] std::string id() const { return name; }

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("url", self.url);
        field("playcount", self.playcount);
        field("match", self.match);
        field("imageURL", self.imageURL);
    }

    bool operator==(const LastFmArtist&) const = default;
};

/// A track of a top list or of a list of similar tracks.
struct LastFmTrack {
    std::string name;
    std::string artist;
    std::optional<std::string> url;
    std::optional<std::int64_t> playcount;
    std::optional<double> match;
    std::optional<std::string> imageURL;

    /// Artist and title, joined by "-".
    [[nodiscard]] std::string id() const { return artist + "-" + name; }

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("artist", self.artist);
        field("url", self.url);
        field("playcount", self.playcount);
        field("match", self.match);
        field("imageURL", self.imageURL);
    }

    bool operator==(const LastFmTrack&) const = default;
};

/// One track's details, seen from one user.
struct LastFmTrackInfo {
    std::string name;
    std::string artist;
    std::optional<std::string> album;
    std::optional<std::string> url;
    /// Seconds.
    std::optional<double> duration;
    std::optional<std::int64_t> listeners;
    std::optional<std::int64_t> playcount;
    std::optional<std::int64_t> userPlaycount;
    bool userLoved = false;
    std::vector<std::string> tags;
    std::optional<std::string> wiki;

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("artist", self.artist);
        field("album", self.album);
        field("url", self.url);
        field("duration", self.duration);
        field("listeners", self.listeners);
        field("playcount", self.playcount);
        field("userPlaycount", self.userPlaycount);
        field("userLoved", self.userLoved);
        field("tags", self.tags);
        field("wiki", self.wiki);
    }

    bool operator==(const LastFmTrackInfo&) const = default;
};

/// One artist's details, seen from one user.
struct LastFmArtistInfo {
    std::string name;
    std::optional<std::string> url;
    std::optional<std::string> imageURL;
    std::optional<std::int64_t> listeners;
    std::optional<std::int64_t> playcount;
    std::optional<std::int64_t> userPlaycount;
    std::vector<std::string> tags;
    std::optional<std::string> bio;
    std::vector<LastFmArtist> similar;

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("url", self.url);
        field("imageURL", self.imageURL);
        field("listeners", self.listeners);
        field("playcount", self.playcount);
        field("userPlaycount", self.userPlaycount);
        field("tags", self.tags);
        field("bio", self.bio);
        field("similar", self.similar);
    }

    bool operator==(const LastFmArtistInfo&) const = default;
};

/// One page of a user's recent tracks.
struct LastFmRecentTracksPage {
    std::vector<LastFmRecentTrack> tracks;
    /// Counted from 1.
    std::int64_t page = 1;
    std::int64_t totalPages = 1;
    /// Scrobbles that match the query, when the answer says.
    std::optional<std::int64_t> total;

    bool operator==(const LastFmRecentTracksPage&) const = default;
};

} // namespace lyrewave
