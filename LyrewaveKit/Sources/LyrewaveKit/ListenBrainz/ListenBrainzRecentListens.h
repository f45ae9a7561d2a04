#pragma once

#include "LyrewaveKit/ListenBrainz/ListenBrainzConfiguration.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Base/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// One entry of the user's recent listening: playing now, or heard at `listenedAt`.
struct ListenBrainzRecentListen {
    /// The listening time (or "playing-now") and the recording's message id, else artist and title.
    std::string id;
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    std::optional<Date> listenedAt;
    bool isPlayingNow = false;
    std::optional<std::string> recordingMBID;
    /// A 250-pixel cover of the Cover Art Archive.
    std::optional<std::string> coverArtURL;

    bool operator==(const ListenBrainzRecentListen&) const = default;

    /// The recording's MusicBrainz page, else the user's ListenBrainz page. Never fails.
    [[nodiscard]] std::string pageURL(std::string_view username,
                                      const ListenBrainzLinks& links = ListenBrainzLinks()) const;
    /// The user's ListenBrainz page: the name as one path segment, then "/".
    [[nodiscard]] static std::string profileURL(std::string_view username,
                                                const ListenBrainzLinks& links = ListenBrainzLinks());
};

/// Reads the ListenBrainz answers about a user's listening. Every operation throws `URLError`
/// `cannotParseResponse` for a body that is not in the expected form, with no partial result.
namespace ListenBrainzRecentListensDecoder {
/// The listens of a "listens" or "playing-now" answer, in their order.
[[nodiscard]] std::vector<ListenBrainzRecentListen>
listens(ByteView body, const ListenBrainzLinks& links = ListenBrainzLinks());
/// The count of a "listen-count" answer.
[[nodiscard]] std::int64_t listenCount(ByteView body);
} // namespace ListenBrainzRecentListensDecoder

} // namespace lyrewave
