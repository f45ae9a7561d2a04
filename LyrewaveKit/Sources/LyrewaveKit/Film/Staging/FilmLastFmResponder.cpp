/*
 * Answers Last.fm calls and image loads from saved files and blends in the scrobbles recorded
 * meanwhile. `land` appends to a list under a lock; `respond` reads the matching document, edits
 * it in memory with a copy of that list and serializes the result. The saved files are not written
 * to, so each answer starts again from the saved counts and adds the number landed so far. A
 * request without a usable document ends in a "network" refusal.
 */
#include "LyrewaveKit/Film/Staging/FilmLastFmResponder.h"

#include "LyrewaveKit/Film/Staging/FilmAlbumCatalog.h"
#include "LyrewaveKit/Film/Staging/FilmSavedJson.h"
#include "LyrewaveKit/LastFm/LastFmPeriod.h"
#include "LyrewaveKit/LastFm/LastFmReading.h"
#include "Platform/Calendar/Calendar.h"
#include "Platform/Files/Files.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace lyrewave {

namespace {

using namespace FilmSavedJson;

// Stands in for a limit that is absent or does not read as an integer. A limit of zero or below is
// not replaced and yields no entries.
constexpr std::int64_t defaultLimit = 50;

/// The saved document, when it is a JSON object.
std::optional<Json> readObject(const Path& file) {
    // A missing file and one that is no JSON object both come out empty here, and the caller
    // refuses either in the same way.
    const auto bytes = Files::tryRead(file);
    return bytes ? parsedObject(*bytes) : std::nullopt;
}

// The pointer leads into `json` itself, so changes made through it end up in the serialized
// answer. It is null when `json` is no object, the key is missing or its value is no object, and
// it must not outlive the document.
Json::Object* objectMember(Json& json, std::string_view key) {
    auto* object = json.getIf<Json::Object>();
    if (object == nullptr)
        return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : found->second.getIf<Json::Object>();
}

/// Puts the bumped value in place of `key`, or removes the member where nothing is left of it.
void bump(Json::Object& object, std::string_view key, std::int64_t count) {
    const auto found = object.find(key);
    // A missing member is passed on as null, which leaves it to `bumpedCount` whether a count
    // appears where none was saved.
    const auto bumped = bumpedCount(found == object.end() ? nullptr : &found->second, count);
    if (bumped)
        object.insert_or_assign(std::string(key), *bumped);
    else
        object.erase(key);
}

// How many of `size` entries to keep: limit 5 of 12 keeps 5, limit 50 of 12 keeps 12. The sign is
// tested before the cast because -1 as an unsigned number would be huge and keep everything.
std::size_t cut(std::int64_t limit, std::size_t size) {
    return limit <= 0
               ? 0
               : static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(limit), size));
}

// Only the text "true" counts; a JSON boolean does not.
bool isNowPlaying(const Json::Object& track) {
    const Json object(track);
    const Json* playing = member(member(&object, "@attr"), "nowplaying");
    return playing != nullptr && playing->getIf<std::string>() != nullptr &&
           *playing->getIf<std::string>() == "true";
}

// Always in UTC, whatever the machine's time zone: 0 reads as midnight on 1 January 1970. The
// calendar is made once, on first use, and the text is empty if it could not be made.
std::string dateText(std::int64_t uts) {
    static const std::optional<Calendar> utc = Calendar::inTimeZone("UTC");
    return utc ? utc->formatted(Date::since1970(static_cast<double>(uts)), "dd MMM yyyy, HH:mm")
               : std::string();
}

// Mirrors the shape of a saved track. "uts" is written as text, the form in which
// `newestSavedScrobbleDate` reads it from the saved ones.
Json landedTrack(const FilmTrackWords& words, std::int64_t uts) {
    return Json::Object{{"name", words.title},
                        {"artist", Json::Object{{"name", words.artist}, {"#text", words.artist}}},
                        {"album", Json::Object{{"#text", words.album}}},
                        {"date", Json::Object{{"uts", std::to_string(uts)}, {"#text", dateText(uts)}}},
                        {"loved", "0"},
                        {"image", Json::Array{}}};
}

// Method "user.getInfo" with limit 5 and user "x" ends in "user.getInfo?limit=5&user=x". Without
// parameters the question mark still closes the message, and values are added as they are, without
// percent-encoding.
std::string noAnswer(const LastFmCallRequest& request) {
    // A std::map iterates by name in ascending byte order.
    std::string message = "film: no saved answer for " + request.method + "?";
    bool first = true;
    for (const auto& [name, value] : request.params) {
        if (!first)
            message += '&';
        first = false;
        message += name;
        message += '=';
        message += value;
    }
    return message;
}

// `method` is both the call's name and the start of its file name, `container` the object at the
// document's root, and `list` the array inside that object.
struct TopList {
    std::string_view method;
    std::string_view container;
    std::string_view list;
};

constexpr TopList topLists[] = {{"user.getTopAlbums", "topalbums", "album"},
                                {"user.getTopArtists", "topartists", "artist"},
                                {"user.getTopTracks", "toptracks", "track"}};

} // namespace

FilmLastFmResponder::FilmLastFmResponder(const Path& dataDirectory) : directory_(dataDirectory / "data") {}

// The lock is held only while copying, so JSON is built without blocking `land` on another thread.
std::vector<FilmLastFmResponder::Landed> FilmLastFmResponder::landedCopy() const {
    const std::scoped_lock guard(lock_);
    return landed_;
}

// Each branch either fills `answer` or leaves it empty, and whatever is empty at the end becomes
// the refusal. An unknown method enters no branch and ends there too.
LastFmPassthroughResponse FilmLastFmResponder::respond(const LastFmCallRequest& request) const {
    const auto parameter = [&](std::string_view name) -> const std::string* {
        const auto found = request.params.find(std::string(name));
        return found == request.params.end() ? nullptr : &found->second;
    };
    const std::string* limitText = parameter("limit");
    const std::int64_t limit =
        limitText ? LastFmReading::integer(*limitText).value_or(defaultLimit) : defaultLimit;

    std::optional<Json> answer;
    if (request.method == "user.getInfo") {
        answer = readObject(directory_ / "user.getInfo.json");
        // A document without a "user" object is dropped, not passed on with its count unchanged.
        if (Json::Object* user = answer ? objectMember(*answer, "user") : nullptr)
            bump(*user, "playcount", static_cast<std::int64_t>(landedCopy().size()));
        else
            answer.reset();
    } else if (request.method == "user.getRecentTracks") {
        answer = readObject(directory_ / "user.getRecentTracks.json");
        if (Json::Object* recent = answer ? objectMember(*answer, "recenttracks") : nullptr) {
            const auto saved = recent->find("track");
            std::vector<Json::Object> tracks =
                savedObjects(saved == recent->end() ? nullptr : &saved->second);
            // Removed before anything is counted, so a saved now-playing entry takes no place
            // within the limit and cannot appear below the landed scrobbles.
            std::erase_if(tracks, isNowPlaying);
            // One copy serves both the list and the total, so the two agree even if another thread
            // lands a scrobble in between.
            const std::vector<Landed> landed = landedCopy();
            // Only the tracks within the limit are built: a long take lands many scrobbles.
            const std::size_t kept = cut(limit, landed.size() + tracks.size());
            Json::Array list;
            list.reserve(kept);
            // Landed scrobbles are stored in the order of the calls to `land`, so walking
            // backwards puts the latest landed first.
            for (const Landed& entry : std::views::reverse(landed) | std::views::take(kept))
                list.push_back(landedTrack(entry.words, entry.uts));
            // The list holds at most `kept` entries by now, so the subtraction cannot wrap. With
            // limit 5, 2 landed and 10 saved, `kept` is 5 and 3 saved tracks follow; with limit 1
            // and 2 landed, none do.
            for (auto& track : tracks | std::views::take(kept - list.size()))
                list.emplace_back(std::move(track));
            recent->insert_or_assign("track", std::move(list));
            // The total grows by all landed scrobbles, including those the limit cut from the
            // list. A document without "@attr" does not gain one.
            if (auto found = recent->find("@attr"); found != recent->end())
                if (auto* attributes = found->second.getIf<Json::Object>())
                    bump(*attributes, "total", static_cast<std::int64_t>(landed.size()));
        } else {
            answer.reset();
        }
    } else if (const auto* top = std::ranges::find(topLists, request.method, &TopList::method);
               top != std::ranges::end(topLists)) {
        const std::string* periodText = parameter("period");
        const std::string period = periodText ? *periodText : "overall";
        // Only Last.fm's own periods name a file: no other text reaches the file system.
        if (fromRawValue<LastFmPeriod>(period)) {
            // For example "user.getTopArtists.overall.json" when the page names no period.
            answer = readObject(directory_ / (std::string(top->method) + "." + period + ".json"));
            if (Json::Object* container = answer ? objectMember(*answer, top->container) : nullptr) {
                const auto saved = container->find(top->list);
                std::vector<Json::Object> objects =
                    savedObjects(saved == container->end() ? nullptr : &saved->second);
                // Only ever shrinks, as `cut` gives no more than the size it was passed. Landed
                // scrobbles do not change these lists.
                objects.resize(cut(limit, objects.size()));
                Json::Array list(objects.begin(), objects.end());
                container->insert_or_assign(std::string(top->list), std::move(list));
            } else {
                answer.reset();
            }
        }
    }

    LastFmPassthroughResponse refusal{
        .requestId = request.requestId, .errorCode = "network", .errorMessage = noAnswer(request)};
    if (!answer)
        return refusal;
    // A document that cannot be written back as JSON is refused like a missing one, so the page
    // still gets a reply under its request's id.
    try {
        return LastFmPassthroughResponse{.requestId = request.requestId, .data = answer->serialize()};
    } catch (const JsonError&) {
        return refusal;
    }
}

LastFmPassthroughResponse FilmLastFmResponder::image(const LastFmImageRequest& request) const {
    const std::string name = filmImageFileName(request.url);
    auto bytes = Files::tryRead(directory_ / "images" / name);
    if (!bytes)
        return LastFmPassthroughResponse{
            .requestId = request.requestId, .errorCode = "network", .errorMessage = "film: image not cached"};
    // Without a dot, `rfind` gives the largest value and adding 1 wraps to 0, so the whole name is
    // compared and nothing is cut past its end. The comparison is case-sensitive: "PNG" falls
    // through to "image/jpeg".
    const std::string_view extension = std::string_view(name).substr(name.rfind('.') + 1);
    const std::string mimeType = extension == "png"    ? "image/png"
                                 : extension == "gif"  ? "image/gif"
                                 : extension == "webp" ? "image/webp"
                                                       : "image/jpeg";
    return LastFmPassthroughResponse{
        .requestId = request.requestId, .data = std::move(bytes), .mimeType = mimeType};
}

void FilmLastFmResponder::land(const FilmTrackWords& words, Date at) {
    // Cuts toward zero: 12.9 becomes 12 and -12.9 becomes -12. The range test must come before the
    // cast, which is undefined for a double outside the target type; the lower bound itself fits
    // in 64 bits, the upper one does not.
    const double seconds = std::trunc(at.secondsSince1970);
    // A clock reading that no 64-bit count of seconds holds is no landing time.
    if (!std::isfinite(seconds) || seconds < -9223372036854775808.0 || seconds >= 9223372036854775808.0)
        return;
    const std::scoped_lock guard(lock_);
    landed_.push_back({words, static_cast<std::int64_t>(seconds)});
}

std::optional<Date> FilmLastFmResponder::newestSavedScrobbleDate() const {
    const auto saved = readObject(directory_ / "user.getRecentTracks.json");
    const Json* recent = saved ? member(&*saved, "recenttracks") : nullptr;
    if (recent == nullptr || recent->getIf<Json::Object>() == nullptr)
        return std::nullopt;
    std::optional<Date> newest;
    // Looks through all entries instead of relying on file order: "100", "300", "200" gives 300.
    // Entries without a textual "uts", such as a playing track that has no date yet, are skipped.
    for (const auto& object : savedObjects(member(recent, "track"))) {
        const Json track(object);
        const Json* uts = member(member(&track, "date"), "uts");
        if (uts == nullptr || uts->getIf<std::string>() == nullptr)
            continue;
        if (const auto seconds = decimalNumber(*uts->getIf<std::string>()))
            if (!newest || *seconds > newest->secondsSince1970)
                newest = Date::since1970(*seconds);
    }
    return newest;
}

} // namespace lyrewave
