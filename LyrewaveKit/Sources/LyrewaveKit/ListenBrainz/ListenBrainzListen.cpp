/*
 * Builds the JSON bodies of ListenBrainz submissions from tracks and listens. Both `body`
 * functions work in the same order: they check the type and the count, then what is to be sent,
 * and only then copy it into the private structs, whose nesting and field names are those of the
 * JSON. `trackMetadata` fills the part that the two have in common, and `encode` turns the
 * finished `Body` into bytes. Nothing is kept between calls, and a refusal is thrown as a
 * `ListenBrainzSubmissionError` before any encoding starts.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzListen.h"

#include "Platform/Base/Text.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Text/Scalars.h"

#include <cmath>
#include <limits>

namespace lyrewave {

// Both texts are literals, so nothing is allocated and `noexcept` holds.
const char* ListenBrainzSubmissionError::what() const noexcept {
    return kind_ == Kind::invalidListenCount ? "The number of listens does not suit the submission."
                                             : "A listen cannot be submitted.";
}

namespace ListenBrainzSubmission {
namespace {

// `submissionClient` and its version are filled for every track; the optional fields depend on
// what the player reported.
struct AdditionalInfo {
    std::optional<std::int64_t> durationMs;
    std::string submissionClient;
    std::string submissionClientVersion;
    std::optional<std::string> mediaPlayer;
    std::optional<std::string> musicService;

    // `self` is `auto&` so that one list of fields can serve a const or a mutable object. The
    // quoted names are the JSON keys: renaming a member is harmless, changing a key changes the
    // request.
    static void codingFields(auto& field, auto& self) {
        field("duration_ms", self.durationMs);
        field("submission_client", self.submissionClient);
        field("submission_client_version", self.submissionClientVersion);
        field("media_player", self.mediaPlayer);
        field("music_service", self.musicService);
    }
};

struct TrackMetadata {
    std::string artistName;
    std::string trackName;
    std::optional<std::string> releaseName;
    AdditionalInfo additionalInfo;

    static void codingFields(auto& field, auto& self) {
        field("artist_name", self.artistName);
        field("track_name", self.trackName);
        field("release_name", self.releaseName);
        field("additional_info", self.additionalInfo);
    }
};

struct Item {
    // Empty for a track that is playing now, which has no time of listening yet.
    std::optional<std::int64_t> listenedAt;
    TrackMetadata trackMetadata;

    static void codingFields(auto& field, auto& self) {
        field("listened_at", self.listenedAt);
        field("track_metadata", self.trackMetadata);
    }
};

struct Body {
    ListenBrainzSubmissionType listenType;
    std::vector<Item> payload;

    static void codingFields(auto& field, auto& self) {
        field("listen_type", self.listenType);
        field("payload", self.payload);
    }
};

constexpr std::string_view appleMusicDomain = "music.apple.com";
constexpr std::string_view spotifyDomain = "spotify.com";

/// A whole number when `value`, rounded down, fits a signed 64-bit integer.
std::optional<std::int64_t> flooredInteger(double value) {
    // 2^63 is a double exactly; every double below it that is not NaN fits once rounded down.
    constexpr double limit = 9'223'372'036'854'775'808.0;
    // Rounds towards minus infinity, where a bare cast would round towards zero: 1700000000.9
    // gives 1700000000, and -0.5 gives -1 rather than 0.
    const double floored = std::floor(value);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The cast below is undefined for a value out of range, so this test has to come first.
    if (!(floored >= -limit && floored < limit))
        return std::nullopt;
    return static_cast<std::int64_t>(floored);
}

std::optional<std::int64_t> durationInMilliseconds(std::optional<double> seconds) {
    // An unknown length, zero, a negative number and NaN all count as no duration. A bad length
    // costs the listen only this field, never the submission.
    if (!seconds || !(*seconds > 0))
        return std::nullopt;
    constexpr double limit = 9'223'372'036'854'775'808.0;
    // Rounds to the nearest millisecond: 215.4996 seconds become 215499.6 and then 215500.
    const double milliseconds = std::round(*seconds * 1000);
    // Stops infinity and lengths too large for the cast. No lower bound is needed, since the value
    // is above zero here.
    if (!(milliseconds < limit))
        return std::nullopt;
    return static_cast<std::int64_t>(milliseconds);
}

// Expects a track that has passed `isSubmittable`, as it does not look for an empty title or
// artist itself. An album that is present but empty is treated like a missing one.
TrackMetadata trackMetadata(const ListenBrainzTrack& track, const std::string& clientVersion) {
    // JSON holds only well-formed text: a player's broken bytes go as U+FFFD rather than fail the body.
    TrackMetadata metadata{
        .artistName = Text::repairedUTF8(track.artist),
        .trackName = Text::repairedUTF8(track.title),
        .releaseName = track.album && !track.album->empty() ? std::optional(Text::repairedUTF8(*track.album))
                                                            : std::nullopt,
        .additionalInfo = {.durationMs = durationInMilliseconds(track.duration),
                           .submissionClient = "Lyrewave",
                           .submissionClientVersion = clientVersion},
    };
    // Without a player both fields stay empty. They are set together so that the name and the
    // domain agree; any player other than `spotify` gets the Apple Music pair.
    if (track.player) {
        const bool isSpotify = *track.player == PlayerType::spotify;
        metadata.additionalInfo.mediaPlayer = std::string(isSpotify ? "Spotify" : "Apple Music");
        metadata.additionalInfo.musicService = std::string(isSpotify ? spotifyDomain : appleMusicDomain);
    }
    return metadata;
}

Bytes encode(const Body& body) {
    return JsonEncoder{}.encode(body);
}

[[noreturn]] void fail(ListenBrainzSubmissionError::Kind kind) {
    throw ListenBrainzSubmissionError(kind);
}

} // namespace

bool isSubmittable(const ListenBrainzTrack& track) {
    // Trimming serves the test alone: " Song " passes and is later sent with its blanks, while a
    // title of blanks only fails.
    return !Text::trimmed(track.title, Text::isBlankOrLineBreak).empty() &&
           !Text::trimmed(track.artist, Text::isBlankOrLineBreak).empty();
}

bool isSubmittable(const ListenBrainzListen& listen) {
    // The last condition is what lets `body` rely on `flooredInteger` giving a value for every
    // listen that it accepts.
    return isSubmittable(listen.track) && listen.listenedAt >= minimumListenedAt &&
           flooredInteger(listen.listenedAt.secondsSince1970).has_value();
}

Bytes body(ListenBrainzSubmissionType type, std::span<const ListenBrainzListen> listens,
           const std::string& clientVersion) {
    using enum ListenBrainzSubmissionError::Kind;
    // `playingNow` matches neither branch, so it is refused here whatever the number of listens;
    // it belongs to the overload that takes a track.
    const bool countSuits = (type == ListenBrainzSubmissionType::single && listens.size() == 1) ||
                            (type == ListenBrainzSubmissionType::import_ && !listens.empty() &&
                             listens.size() <= maxListensPerRequest);
    if (!countSuits)
        fail(invalidListenCount);
    // Every listen is checked before the first is copied, so one bad listen refuses the whole
    // batch. A caller that wants the others sent has to filter with `isSubmittable` first.
    for (const ListenBrainzListen& listen : listens)
        if (!isSubmittable(listen))
            fail(unsubmittable);

    Body body{.listenType = type, .payload = {}};
    body.payload.reserve(listens.size());
    // `listenedAt` is never empty here, because the loop above has already refused the times that
    // do not fit.
    for (const ListenBrainzListen& listen : listens)
        body.payload.push_back({.listenedAt = flooredInteger(listen.listenedAt.secondsSince1970),
                                .trackMetadata = trackMetadata(listen.track, clientVersion)});
    return encode(body);
}

Bytes body(ListenBrainzSubmissionType type, const ListenBrainzTrack& track,
           const std::string& clientVersion) {
    using enum ListenBrainzSubmissionError::Kind;
    // `single` and `import_` need a time of listening, which a bare track lacks, so they are
    // reported as a wrong count.
    if (type != ListenBrainzSubmissionType::playingNow)
        fail(invalidListenCount);
    if (!isSubmittable(track))
        fail(unsubmittable);
    // The payload is still an array, with one item and no time.
    return encode(
        {.listenType = type,
         .payload = {{.listenedAt = std::nullopt, .trackMetadata = trackMetadata(track, clientVersion)}}});
}

} // namespace ListenBrainzSubmission
} // namespace lyrewave
