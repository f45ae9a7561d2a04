// Reads any bytes as each answer of the Last.fm web service: every reader either refuses them with a
// decoding error or gives a record, which then maps to models without failing.

#include "LyrewaveKit/LastFm/LastFmReading.h"
#include "LyrewaveKit/LastFm/LastFmResponses.h"

#include <cstdlib>

namespace {

using namespace lyrewave;

// Response is named at each call, while Map is deduced from the callable passed in. Decoding and
// mapping share one try block, so the map runs only on a body that decoded.
template <class Response, class Map>
void read(ByteView body, Map map) {
    try {
        const Response response = decodeResponse<Response>(body);
        map(response);
    } catch (const JsonError&) {
    } catch (...) {
        // Any exception other than JsonError, such as std::bad_alloc, ends the process here, which
        // libFuzzer reports as a crash.
        std::abort();
    }
}

} // namespace

// Every reader gets the same whole input, and a refusal by one is caught inside read, so the later
// ones still run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    namespace Reading = LastFmReading;
    const ByteView body(data, size);
    // For answers that are only decoded, with no mapping step to exercise.
    const auto nothing = [](const auto&) {};
    read<ErrorResponse>(body, nothing);
    read<TokenResponse>(body, nothing);
    read<SessionResponse>(body, nothing);
    read<ScrobbleResponse>(body, nothing);
    read<NowPlayingResponse>(body, nothing);
    read<EmptyResponse>(body, nothing);
    // The mapped result is discarded, since only an escaping exception counts as a failure.
    read<SimilarArtistsResponse>(body, [](const auto& response) { (void)Reading::similarArtists(response); });
    read<SimilarTracksResponse>(body, [](const auto& response) { (void)Reading::similarTracks(response); });
    read<UserInfoResponse>(body, [](const auto& response) { (void)Reading::userInfo(response.user); });
    read<LovedTracksResponse>(body, [](const auto& response) { (void)Reading::lovedTracksCount(response); });
    read<TopAlbumsResponse>(body, [](const auto& response) { (void)Reading::topAlbums(response); });
    read<TopArtistsResponse>(body, [](const auto& response) { (void)Reading::topArtists(response); });
    read<TopTracksResponse>(body, [](const auto& response) { (void)Reading::topTracks(response); });
    // Also asks each mapped track for its id; a page without tracks asks for none.
    read<RecentTracksResponse>(body, [](const auto& response) {
        for (const auto& track : Reading::recentTracksPage(response).tracks)
            (void)track.id();
    });
    read<TrackInfoResponse>(body, [](const auto& response) { (void)Reading::trackInfo(response.track); });
    read<ArtistInfoResponse>(body, [](const auto& response) { (void)Reading::artistInfo(response.artist); });
    return 0;
}
