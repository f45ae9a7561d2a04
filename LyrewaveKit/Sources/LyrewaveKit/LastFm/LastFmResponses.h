#pragma once

#include "Platform/Coding/Coding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The answers of the Last.fm 2.0 web service, as the client reads them: only the keys that it uses, with
// the numbers that Last.fm sends as text kept as text. They are decoded strictly by `decodeResponse`: a
// missing required key, or a value of another JSON type, fails the whole answer; null reads as absent.

namespace lyrewave {

/// One element of every "image" array.
struct ImageData {
    std::string size;
    /// "#text"; may be empty.
    std::string text;

    static void codingFields(auto& field, auto& self) {
        field("size", self.size);
        field("#text", self.text);
    }
};

/// A reply of any method that reports a failure.
struct ErrorResponse {
    std::int64_t error = 0;
    std::string message;

    static void codingFields(auto& field, auto& self) {
        field("error", self.error);
        field("message", self.message);
    }
};

/// "auth.getToken".
struct TokenResponse {
    std::string token;

    static void codingFields(auto& field, auto& self) { field("token", self.token); }
};

/// "auth.getSession".
struct SessionResponse {
    struct SessionData {
        std::string name;
        std::string key;
        std::int64_t subscriber = 0;

        static void codingFields(auto& field, auto& self) {
            field("name", self.name);
            field("key", self.key);
            field("subscriber", self.subscriber);
        }
    };

    SessionData session;

    static void codingFields(auto& field, auto& self) { field("session", self.session); }
};

/// "track.scrobble": whatever "scrobbles" holds is accepted unread.
struct ScrobbleResponse {
    std::optional<Json> scrobbles;

    static void codingFields(auto& field, auto& self) { field("scrobbles", self.scrobbles); }
};

/// "track.updateNowPlaying": whatever "nowplaying" holds is accepted unread.
struct NowPlayingResponse {
    std::optional<Json> nowplaying;

    static void codingFields(auto& field, auto& self) { field("nowplaying", self.nowplaying); }
};

/// "track.love" and "track.unlove".
struct EmptyResponse {
    std::optional<std::string> status;

    static void codingFields(auto& field, auto& self) { field("status", self.status); }
};

/// A record with one required "name".
struct NamedRef {
    std::string name;

    static void codingFields(auto& field, auto& self) { field("name", self.name); }
};

/// "artist.getSimilar". Its "match" is text.
struct SimilarArtistsResponse {
    struct ArtistData {
        std::string name;
        std::optional<std::string> url;
        std::optional<std::string> match;
        std::optional<std::vector<ImageData>> image;

        static void codingFields(auto& field, auto& self) {
            field("name", self.name);
            field("url", self.url);
            field("match", self.match);
            field("image", self.image);
        }
    };
    struct SimilarArtists {
        std::vector<ArtistData> artist;

        static void codingFields(auto& field, auto& self) { field("artist", self.artist); }
    };

    SimilarArtists similarartists;

    static void codingFields(auto& field, auto& self) { field("similarartists", self.similarartists); }
};

/// "track.getSimilar". Its "match" is a number.
struct SimilarTracksResponse {
    struct TrackData {
        std::string name;
        NamedRef artist;
        std::optional<std::string> url;
        std::optional<double> match;
        std::optional<std::vector<ImageData>> image;

        static void codingFields(auto& field, auto& self) {
            field("name", self.name);
            field("artist", self.artist);
            field("url", self.url);
            field("match", self.match);
            field("image", self.image);
        }
    };
    struct SimilarTracks {
        std::vector<TrackData> track;

        static void codingFields(auto& field, auto& self) { field("track", self.track); }
    };

    SimilarTracks similartracks;

    static void codingFields(auto& field, auto& self) { field("similartracks", self.similartracks); }
};

/// "user.getInfo".
struct UserInfoResponse {
    struct UserData {
        struct RegisteredData {
            std::optional<std::string> unixtime;

            static void codingFields(auto& field, auto& self) { field("unixtime", self.unixtime); }
        };

        std::string name;
        std::optional<std::string> realname;
        std::optional<std::string> url;
        std::optional<std::vector<ImageData>> image;
        std::optional<std::string> country;
        std::optional<std::string> playcount;
        std::optional<std::string> artistCount;
        std::optional<std::string> trackCount;
        std::optional<std::string> albumCount;
        std::optional<RegisteredData> registered;

        static void codingFields(auto& field, auto& self) {
            field("name", self.name);
            field("realname", self.realname);
            field("url", self.url);
            field("image", self.image);
            field("country", self.country);
            field("playcount", self.playcount);
            field("artist_count", self.artistCount);
            field("track_count", self.trackCount);
            field("album_count", self.albumCount);
            field("registered", self.registered);
        }
    };

    UserData user;

    static void codingFields(auto& field, auto& self) { field("user", self.user); }
};

/// "user.getLovedTracks": only the total is read.
struct LovedTracksResponse {
    struct LovedTracks {
        struct Attr {
            std::string total;

            static void codingFields(auto& field, auto& self) { field("total", self.total); }
        };

        /// "@attr".
        std::optional<Attr> attr;

        static void codingFields(auto& field, auto& self) { field("@attr", self.attr); }
    };

    LovedTracks lovedtracks;

    static void codingFields(auto& field, auto& self) { field("lovedtracks", self.lovedtracks); }
};

/// One entry of a chart: "user.getTopAlbums" and "user.getTopTracks" name their artist.
struct ChartEntryWithArtist {
    std::string name;
    NamedRef artist;
    std::optional<std::string> url;
    std::optional<std::string> playcount;
    std::optional<std::vector<ImageData>> image;

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("artist", self.artist);
        field("url", self.url);
        field("playcount", self.playcount);
        field("image", self.image);
    }
};

/// "user.getTopAlbums".
struct TopAlbumsResponse {
    using AlbumData = ChartEntryWithArtist;
    struct TopAlbums {
        std::vector<AlbumData> album;

        static void codingFields(auto& field, auto& self) { field("album", self.album); }
    };

    TopAlbums topalbums;

    static void codingFields(auto& field, auto& self) { field("topalbums", self.topalbums); }
};

/// "user.getTopArtists".
struct TopArtistsResponse {
    struct ArtistData {
        std::string name;
        std::optional<std::string> url;
        std::optional<std::string> playcount;
        std::optional<std::vector<ImageData>> image;

        static void codingFields(auto& field, auto& self) {
            field("name", self.name);
            field("url", self.url);
            field("playcount", self.playcount);
            field("image", self.image);
        }
    };
    struct TopArtists {
        std::vector<ArtistData> artist;

        static void codingFields(auto& field, auto& self) { field("artist", self.artist); }
    };

    TopArtists topartists;

    static void codingFields(auto& field, auto& self) { field("topartists", self.topartists); }
};

/// "user.getTopTracks".
struct TopTracksResponse {
    using TrackData = ChartEntryWithArtist;
    struct TopTracks {
        std::vector<TrackData> track;

        static void codingFields(auto& field, auto& self) { field("track", self.track); }
    };

    TopTracks toptracks;

    static void codingFields(auto& field, auto& self) { field("toptracks", self.toptracks); }
};

/// "user.getRecentTracks".
struct RecentTracksResponse {
    struct TrackData {
        struct ArtistInfo {
            std::optional<std::string> name;
            /// "#text".
            std::optional<std::string> text;

            static void codingFields(auto& field, auto& self) {
                field("name", self.name);
                field("#text", self.text);
            }
        };
        struct AlbumInfo {
            std::optional<std::string> text;

            static void codingFields(auto& field, auto& self) { field("#text", self.text); }
        };
        struct DateInfo {
            std::optional<std::string> uts;

            static void codingFields(auto& field, auto& self) { field("uts", self.uts); }
        };
        struct NowPlayingAttr {
            std::optional<std::string> nowplaying;

            static void codingFields(auto& field, auto& self) { field("nowplaying", self.nowplaying); }
        };

        std::string name;
        ArtistInfo artist;
        std::optional<AlbumInfo> album;
        std::optional<std::string> url;
        std::optional<std::vector<ImageData>> image;
        std::optional<DateInfo> date;
        std::optional<std::string> loved;
        /// "@attr".
        std::optional<NowPlayingAttr> attr;

        static void codingFields(auto& field, auto& self) {
            field("name", self.name);
            field("artist", self.artist);
            field("album", self.album);
            field("url", self.url);
            field("image", self.image);
            field("date", self.date);
            field("loved", self.loved);
            field("@attr", self.attr);
        }
    };
    struct RecentTracks {
        struct PageAttr {
            std::optional<std::string> page;
            std::optional<std::string> totalPages;
            std::optional<std::string> total;

            static void codingFields(auto& field, auto& self) {
                field("page", self.page);
                field("totalPages", self.totalPages);
                field("total", self.total);
            }
        };

        /// A list, or the one track that Last.fm sends as an object of its own.
        std::vector<TrackData> track;
        /// "@attr".
        std::optional<PageAttr> attr;
        /// "track" as it came, until `resolve` reads it.
        std::optional<Json> trackValue;

        static void codingFields(auto& field, auto& self) {
            field("track", self.trackValue);
            field("@attr", self.attr);
        }

        /// Reads "track" as a list, else as one track; fails with the error of the latter.
        void resolve();
    };

    RecentTracks recenttracks;

    static void codingFields(auto& field, auto& self) { field("recenttracks", self.recenttracks); }
    void resolve() {
        detail::atKey("recenttracks", [&] { recenttracks.resolve(); });
    }
};

/// "track.getInfo".
struct TrackInfoResponse {
    struct TrackData {
        struct AlbumInfo {
            std::optional<std::string> title;

            static void codingFields(auto& field, auto& self) { field("title", self.title); }
        };
        struct TopTags {
            std::optional<std::vector<NamedRef>> tag;

            static void codingFields(auto& field, auto& self) { field("tag", self.tag); }
        };
        struct Wiki {
            std::optional<std::string> summary;

            static void codingFields(auto& field, auto& self) { field("summary", self.summary); }
        };

        std::string name;
        NamedRef artist;
        std::optional<AlbumInfo> album;
        std::optional<std::string> url;
        std::optional<std::string> duration;
        std::optional<std::string> listeners;
        std::optional<std::string> playcount;
        std::optional<std::string> userplaycount;
        std::optional<std::string> userloved;
        std::optional<TopTags> toptags;
        std::optional<Wiki> wiki;

        static void codingFields(auto& field, auto& self) {
            field("name", self.name);
            field("artist", self.artist);
            field("album", self.album);
            field("url", self.url);
            field("duration", self.duration);
            field("listeners", self.listeners);
            field("playcount", self.playcount);
            field("userplaycount", self.userplaycount);
            field("userloved", self.userloved);
            field("toptags", self.toptags);
            field("wiki", self.wiki);
        }
    };

    TrackData track;

    static void codingFields(auto& field, auto& self) { field("track", self.track); }
};

/// "artist.getInfo".
struct ArtistInfoResponse {
    struct ArtistData {
        struct Stats {
            std::optional<std::string> listeners;
            std::optional<std::string> playcount;
            std::optional<std::string> userplaycount;

            static void codingFields(auto& field, auto& self) {
                field("listeners", self.listeners);
                field("playcount", self.playcount);
                field("userplaycount", self.userplaycount);
            }
        };
        struct Tags {
            std::optional<std::vector<NamedRef>> tag;

            static void codingFields(auto& field, auto& self) { field("tag", self.tag); }
        };
        struct Bio {
            std::optional<std::string> summary;

            static void codingFields(auto& field, auto& self) { field("summary", self.summary); }
        };
        struct SimilarArtist {
            std::string name;
            std::optional<std::string> url;
            std::optional<std::vector<ImageData>> image;

            static void codingFields(auto& field, auto& self) {
                field("name", self.name);
                field("url", self.url);
                field("image", self.image);
            }
        };
        struct Similar {
            std::optional<std::vector<SimilarArtist>> artist;

            static void codingFields(auto& field, auto& self) { field("artist", self.artist); }
        };

        std::string name;
        std::optional<std::string> url;
        std::optional<std::vector<ImageData>> image;
        std::optional<Stats> stats;
        std::optional<Tags> tags;
        std::optional<Bio> bio;
        std::optional<Similar> similar;

        static void codingFields(auto& field, auto& self) {
            field("name", self.name);
            field("url", self.url);
            field("image", self.image);
            field("stats", self.stats);
            field("tags", self.tags);
            field("bio", self.bio);
            field("similar", self.similar);
        }
    };

    ArtistData artist;

    static void codingFields(auto& field, auto& self) { field("artist", self.artist); }
};

/// The whole answer as `Response`, or `JsonError`: never a part of it.
template <class Response>
[[nodiscard]] Response decodeResponse(ByteView body) {
    Response response = JsonDecoder{}.decode<Response>(body);
    if constexpr (requires { response.resolve(); })
        response.resolve();
    return response;
}

} // namespace lyrewave
