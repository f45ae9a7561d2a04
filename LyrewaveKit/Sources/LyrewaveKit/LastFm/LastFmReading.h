#pragma once

#include "LyrewaveKit/LastFm/LastFmModels.h"
#include "LyrewaveKit/LastFm/LastFmResponses.h"

#include <optional>
#include <string_view>

// How Last.fm's texts become values, and its answers models. None of these fails: what cannot be read
// becomes absent, or the default that the model names.
namespace lyrewave::LastFmReading {

/// An optional sign and ASCII digits, nothing else, within 64 bits.
[[nodiscard]] std::optional<std::int64_t> integer(std::string_view text);
/// A C-locale floating-point literal that covers the whole text, without leading white space.
[[nodiscard]] std::optional<double> number(std::string_view text);
/// The text, when it parses as an absolute URL.
[[nodiscard]] std::optional<std::string> url(const std::optional<std::string>& text);
/// Whole seconds since 1970, by `integer`.
[[nodiscard]] std::optional<Date> date(const std::optional<std::string>& text);
/// The first entry of the largest size that has one, "extralarge" to "small"; an entry that is the first
/// of its size and has an empty text passes to the next size, one that is no URL gives none.
[[nodiscard]] std::optional<std::string> bestImageURL(const std::optional<std::vector<ImageData>>& images);

[[nodiscard]] LastFmUserInfo userInfo(const UserInfoResponse::UserData& data);
[[nodiscard]] LastFmRecentTrack recentTrack(const RecentTracksResponse::TrackData& data);
[[nodiscard]] LastFmRecentTracksPage recentTracksPage(const RecentTracksResponse& response);
[[nodiscard]] LastFmTrackInfo trackInfo(const TrackInfoResponse::TrackData& data);
[[nodiscard]] LastFmArtistInfo artistInfo(const ArtistInfoResponse::ArtistData& data);

[[nodiscard]] std::vector<LastFmArtist> similarArtists(const SimilarArtistsResponse& response);
[[nodiscard]] std::vector<LastFmTrack> similarTracks(const SimilarTracksResponse& response);
/// 0 without a readable total.
[[nodiscard]] std::int64_t lovedTracksCount(const LovedTracksResponse& response);
[[nodiscard]] std::vector<LastFmAlbum> topAlbums(const TopAlbumsResponse& response);
[[nodiscard]] std::vector<LastFmArtist> topArtists(const TopArtistsResponse& response);
[[nodiscard]] std::vector<LastFmTrack> topTracks(const TopTracksResponse& response);
[[nodiscard]] std::vector<LastFmRecentTrack> recentTracks(const RecentTracksResponse& response);

} // namespace lyrewave::LastFmReading
