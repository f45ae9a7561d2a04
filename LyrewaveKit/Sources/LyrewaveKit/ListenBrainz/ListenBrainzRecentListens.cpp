/*
 * Turns the JSON bodies of ListenBrainz answers into recent listens or a count, and builds the web
 * addresses that belong to a listen. `decoded` fills structs that mirror the JSON, and `mapped`
 * flattens one listen, choosing its id, recording and cover. Identifiers from the answer enter a
 * URL through `underPath`; one that it refuses costs the listen its cover or sends `pageURL` to
 * the profile page, but does not fail the whole answer.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzRecentListens.h"

#include "Platform/Coding/Coding.h"
#include "Platform/Http/URLError.h"
#include "Platform/Http/WebURL.h"

namespace lyrewave {
namespace {

struct AdditionalInfo {
    std::optional<std::string> recordingMBID;
    static void codingFields(auto& field, auto& self) { field("recording_mbid", self.recordingMBID); }
};

// The two `caa` fields are useful only together: the cover's address needs both the release and
// the image number.
struct MBIDMapping {
    std::optional<std::string> recordingMBID;
    std::optional<std::int64_t> caaID;
    std::optional<std::string> caaReleaseMBID;
    static void codingFields(auto& field, auto& self) {
        field("recording_mbid", self.recordingMBID);
        field("caa_id", self.caaID);
        field("caa_release_mbid", self.caaReleaseMBID);
    }
};

// Artist and title are plain strings because `mapped` uses them unchecked; the optional members
// are those it can do without.
struct TrackMetadata {
    std::string artistName;
    std::string trackName;
    std::optional<std::string> releaseName;
    std::optional<AdditionalInfo> additionalInfo;
    std::optional<MBIDMapping> mbidMapping;
    static void codingFields(auto& field, auto& self) {
        field("artist_name", self.artistName);
        field("track_name", self.trackName);
        field("release_name", self.releaseName);
        field("additional_info", self.additionalInfo);
        field("mbid_mapping", self.mbidMapping);
    }
};

// A listen without `listened_at` is valid here, and `mapped` takes it as playing now.
struct Listen {
    std::optional<std::int64_t> listenedAt;
    std::optional<bool> playingNow;
    std::optional<std::string> recordingMSID;
    TrackMetadata trackMetadata;
    static void codingFields(auto& field, auto& self) {
        field("listened_at", self.listenedAt);
        field("playing_now", self.playingNow);
        field("recording_msid", self.recordingMSID);
        field("track_metadata", self.trackMetadata);
    }
};

struct ListensResponse {
    struct Payload {
        std::vector<Listen> listens;
        static void codingFields(auto& field, auto& self) { field("listens", self.listens); }
    };
    Payload payload;
    static void codingFields(auto& field, auto& self) { field("payload", self.payload); }
};

struct ListenCountResponse {
    struct Payload {
        std::int64_t count = 0;
        static void codingFields(auto& field, auto& self) { field("count", self.count); }
    };
    Payload payload;
    static void codingFields(auto& field, auto& self) { field("payload", self.payload); }
};

template <class T>
T decoded(ByteView body) {
    // Gives callers one error for a malformed body, whichever part of it was wrong. Errors of
    // other types pass through unchanged.
    try {
        return JsonDecoder().decode<T>(body);
    } catch (const JsonError&) {
        throw URLError(URLError::cannotParseResponse);
    }
}

/// An identifier of the answer as one path segment under `prefix`, or nothing when it cannot be one:
/// empty where `allowsEmpty` says no, "." or "..", or a URL that does not parse.
std::optional<std::string> underPath(const std::string& prefix, std::string_view identifier) {
    // Dots need no escaping in a URL, so these two would survive as path segments and be resolved
    // away: ".." under "/recording/" would lead to the folder above.
    if (identifier == "." || identifier == "..")
        return std::nullopt;
    std::string text = prefix + ListenBrainzURL::segment(identifier);
    if (!WebURL::parse(text))
        return std::nullopt;
    return text;
}

ListenBrainzRecentListen mapped(const Listen& listen, const ListenBrainzLinks& links) {
    const TrackMetadata& track = listen.trackMetadata;
    ListenBrainzRecentListen result;
    // A missing time counts as playing now even if the flag is absent or false. The id below
    // relies on this, since it reads the time unchecked whenever this is false.
    result.isPlayingNow = listen.playingNow.value_or(false) || !listen.listenedAt;
    // The separator keeps different pairs apart: without it, artist "AB" with title "C" and artist
    // "A" with title "BC" would share a key.
    const std::string key =
        listen.recordingMSID ? *listen.recordingMSID : track.artistName + '\x1F' + track.trackName;
    // Time 1700000000 and message id "m1" give "1700000000:m1", so the same recording heard twice
    // gets two ids.
    result.id = result.isPlayingNow ? "playing-now:" + key : std::to_string(*listen.listenedAt) + ":" + key;
    result.title = track.trackName;
    result.artist = track.artistName;
    result.album = track.releaseName;
    // This does not depend on `isPlayingNow`: an entry flagged as playing that also carries a time
    // keeps it.
    if (listen.listenedAt)
        result.listenedAt = Date::since1970(static_cast<double>(*listen.listenedAt));
    // The mapping's recording wins, and the one in `additional_info` is used only when the mapping
    // has none.
    if (track.mbidMapping && track.mbidMapping->recordingMBID)
        result.recordingMBID = track.mbidMapping->recordingMBID;
    else if (track.additionalInfo && track.additionalInfo->recordingMBID)
        result.recordingMBID = track.additionalInfo->recordingMBID;
    if (const auto& mapping = track.mbidMapping;
        mapping && mapping->caaID && mapping->caaReleaseMBID && !mapping->caaReleaseMBID->empty()) {
        // Release "r" with image 42 gives "/release/r/42-250.jpg" under the cover host. The full
        // text is parsed once more before it is stored, and a failure at either step leaves the
        // cover absent.
        if (auto release = underPath(links.coverArt + "/release/", *mapping->caaReleaseMBID)) {
            std::string text = *release + "/" + std::to_string(*mapping->caaID) + "-250.jpg";
            if (WebURL::parse(text))
                result.coverArtURL = std::move(text);
        }
    }
    return result;
}

} // namespace

std::string ListenBrainzRecentListen::pageURL(std::string_view username,
                                              const ListenBrainzLinks& links) const {
    // A recording id that `underPath` refuses is treated like a missing one.
    if (recordingMBID)
        if (auto page = underPath(links.musicBrainz + "/recording/", *recordingMBID))
            return std::move(*page);
    return profileURL(username, links);
}

// Nothing is refused here, which lets `pageURL` use it as a last resort that always gives a text.
std::string ListenBrainzRecentListen::profileURL(std::string_view username, const ListenBrainzLinks& links) {
    return links.listenBrainz + "/user/" + ListenBrainzURL::segment(username) + "/";
}

namespace ListenBrainzRecentListensDecoder {

// Gives one result for each listen of the answer; an entry without a usable cover or recording is
// kept, so sizes and order match.
std::vector<ListenBrainzRecentListen> listens(ByteView body, const ListenBrainzLinks& links) {
    const auto response = decoded<ListensResponse>(body);
    std::vector<ListenBrainzRecentListen> result;
    result.reserve(response.payload.listens.size());
    for (const Listen& listen : response.payload.listens)
        result.push_back(mapped(listen, links));
    return result;
}

std::int64_t listenCount(ByteView body) {
    return decoded<ListenCountResponse>(body).payload.count;
}

} // namespace ListenBrainzRecentListensDecoder
} // namespace lyrewave
