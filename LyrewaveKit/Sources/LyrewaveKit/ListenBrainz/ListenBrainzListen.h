#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Base/Date.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>

namespace lyrewave {

/// One track as a player reported it.
struct ListenBrainzTrack {
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    /// Seconds.
    std::optional<double> duration;
    std::optional<PlayerType> player;

    bool operator==(const ListenBrainzTrack&) const = default;

    static void codingFields(auto& field, auto& self) {
        field("title", self.title);
        field("artist", self.artist);
        field("album", self.album);
        field("duration", self.duration);
        field("player", self.player);
    }
};

/// A track and the moment it was heard.
struct ListenBrainzListen {
    ListenBrainzTrack track;
    Date listenedAt;

    bool operator==(const ListenBrainzListen&) const = default;

    static void codingFields(auto& field, auto& self) {
        field("track", self.track);
        field("listenedAt", self.listenedAt);
    }
};

enum class ListenBrainzSubmissionType { playingNow, single, import_ };

constexpr auto casesOf(ListenBrainzSubmissionType) {
    return namedCases<ListenBrainzSubmissionType>({{ListenBrainzSubmissionType::playingNow, "playing_now"},
                                                   {ListenBrainzSubmissionType::single, "single"},
                                                   {ListenBrainzSubmissionType::import_, "import"}});
}

/// Why no submission body was built.
class ListenBrainzSubmissionError : public std::exception {
public:
    enum class Kind {
        /// The number of listens does not suit the type, or the type does not suit the builder.
        invalidListenCount,
        /// The track or a listen fails the rules of `ListenBrainzSubmission`.
        unsubmittable,
    };

    explicit ListenBrainzSubmissionError(Kind kind) : kind_(kind) {}

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const char* what() const noexcept override;
    bool operator==(const ListenBrainzSubmissionError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

/// What may be sent to ListenBrainz, and the bodies of its submit-listens request.
namespace ListenBrainzSubmission {

/// 2002-10-01 00:00:00 UTC: nothing heard before it is taken.
inline constexpr Date minimumListenedAt = Date::since1970(1'033'430'400);
inline constexpr std::size_t maxListensPerRequest = 1000;

/// The title and the artist are not empty once white space and line breaks are trimmed from their ends.
[[nodiscard]] bool isSubmittable(const ListenBrainzTrack& track);

/// The track is submittable and it was heard at a time that ListenBrainz takes: not before
/// `minimumListenedAt`, and in whole seconds since 1970 a signed 64-bit number (so never NaN or infinite).
[[nodiscard]] bool isSubmittable(const ListenBrainzListen& listen);

/// The body of a `single` (exactly one listen) or an `import` (1 to 1000) submission, listens in the order
/// given. Throws `ListenBrainzSubmissionError`: the count is checked before any listen.
[[nodiscard]] Bytes body(ListenBrainzSubmissionType type, std::span<const ListenBrainzListen> listens,
                         const std::string& clientVersion);

/// The body of a `playingNow` submission of the track. Throws `ListenBrainzSubmissionError`.
[[nodiscard]] Bytes body(ListenBrainzSubmissionType type, const ListenBrainzTrack& track,
                         const std::string& clientVersion);

} // namespace ListenBrainzSubmission
} // namespace lyrewave
