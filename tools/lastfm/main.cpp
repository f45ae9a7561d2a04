// lyrewave-lastfm <operation> [arguments]
//
// Composes the Last.fm client from the main app's settings, as the main app does, runs one operation and
// prints its result; a failure prints its description to standard error and exits with 1. Without an API
// key and a shared secret in the settings the client is the unconfigured one.
//
//   sign-in                      prints the authorisation page, which the browser is given, then reads a
//                                line from standard input before each try to complete: "pending" while
//                                the user has not granted it, then "signed in as <name>"
//   status                       "signed in as <name>" or "signed out"
//   sign-out
//   scrobble TRACK ARTIST TIME [ALBUM]          TIME in seconds since 1970
//   now-playing TRACK ARTIST [DURATION [ALBUM]]
//   love TRACK ARTIST, unlove TRACK ARTIST
//   user-info, loved-count, recent LIMIT, similar-artists ARTIST LIMIT, similar-tracks TRACK ARTIST LIMIT,
//   top-albums|top-artists|top-tracks PERIOD LIMIT, track-info TRACK ARTIST, artist-info ARTIST
//   raw METHOD [NAME=VALUE]...   the answer's bytes
//   image URL                    the image's type and size

#include "LyrewaveKit/LastFm/Client/LastFmClient.h"
#include "LyrewaveKit/LastFm/LastFmError.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Coding/Coding.h"

#include <iostream>
#include <span>
#include <string>

#include <poll.h>

namespace lyrewave {
namespace {

/// Runs the task on the main executor until it ends, and gives its result or throws its error.
template <class T>
T run(Task<T> task) {
    const auto handle = spawn(mainExecutor(), [task = std::move(task)]() mutable { return std::move(task); });
    auto result = std::make_shared<std::optional<detail::Stored<T>>>();
    auto error = std::make_shared<std::exception_ptr>();
    const auto waiter = spawn(mainExecutor(), [handle, result, error]() -> Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await handle;
                result->emplace();
            } else {
                result->emplace(co_await handle);
            }
        } catch (...) {
            *error = std::current_exception();
        }
    });
    while (!waiter.isFinished()) {
        pollfd ready{.fd = MainQueue::descriptor(), .events = POLLIN, .revents = 0};
        (void)::poll(&ready, 1, -1);
        MainQueue::runPending();
    }
    if (*error)
        std::rethrow_exception(*error);
    if constexpr (!std::is_void_v<T>)
        return std::move(**result);
}

std::string json(const auto& value) {
    return std::string(asText(JsonEncoder{.dates = DateForm::secondsSince1970}.encode(value)));
}

std::int64_t number(const std::string& text) {
    return std::stoll(text);
}

LastFmPeriod period(const std::string& text) {
    if (const auto found = fromRawValue<LastFmPeriod>(text))
        return *found;
    throw std::invalid_argument("a period is one of overall, 7day, 1month, 3month, 6month, 12month");
}

int signIn(const LastFmClient& client) {
    std::cout << run(client.startAuthentication()).text() << '\n';
    for (std::string line; std::getline(std::cin, line);) {
        try {
            const LastFmSession session = run(client.completeAuthentication());
            std::cout << "signed in as " << session.name << '\n';
            return 0;
        } catch (const LastFmError& error) {
            if (error.kind() != LastFmError::Kind::authenticationPending)
                throw;
            std::cout << "pending" << '\n';
        }
    }
    return 1;
}

int perform(const LastFmClient& client, std::span<const std::string> arguments) {
    const std::string& operation = arguments[0];
    const auto argument = [&](std::size_t index) -> const std::string& {
        if (index >= arguments.size())
            throw std::invalid_argument(operation + " needs more arguments");
        return arguments[index];
    };
    const auto optional = [&](std::size_t index) {
        return index < arguments.size() ? std::optional(arguments[index]) : std::nullopt;
    };
    if (operation == "sign-in")
        return signIn(client);
    if (operation == "status") {
        const auto name = run(client.username());
        std::cout << (name ? "signed in as " + *name : "signed out") << '\n';
    } else if (operation == "sign-out") {
        run(client.signOut());
    } else if (operation == "scrobble") {
        run(client.scrobble(argument(1), argument(2), optional(4), Date::since1970(std::stod(argument(3)))));
    } else if (operation == "now-playing") {
        const auto duration = optional(3);
        run(client.updateNowPlaying(argument(1), argument(2), optional(4),
                                    duration ? std::optional(std::stod(*duration)) : std::nullopt));
    } else if (operation == "love") {
        run(client.loveTrack(argument(1), argument(2)));
    } else if (operation == "unlove") {
        run(client.unloveTrack(argument(1), argument(2)));
    } else if (operation == "user-info") {
        std::cout << json(run(client.userInfo())) << '\n';
    } else if (operation == "loved-count") {
        std::cout << run(client.lovedTracksCount()) << '\n';
    } else if (operation == "recent") {
        std::cout << json(run(client.recentTracks(number(argument(1))))) << '\n';
    } else if (operation == "similar-artists") {
        std::cout << json(run(client.similarArtists(argument(1), number(argument(2))))) << '\n';
    } else if (operation == "similar-tracks") {
        std::cout << json(run(client.similarTracks(argument(1), argument(2), number(argument(3))))) << '\n';
    } else if (operation == "top-albums") {
        std::cout << json(run(client.topAlbums(period(argument(1)), number(argument(2))))) << '\n';
    } else if (operation == "top-artists") {
        std::cout << json(run(client.topArtists(period(argument(1)), number(argument(2))))) << '\n';
    } else if (operation == "top-tracks") {
        std::cout << json(run(client.topTracks(period(argument(1)), number(argument(2))))) << '\n';
    } else if (operation == "track-info") {
        std::cout << json(run(client.trackInfo(argument(1), argument(2)))) << '\n';
    } else if (operation == "artist-info") {
        std::cout << json(run(client.artistInfo(argument(1)))) << '\n';
    } else if (operation == "raw") {
        std::map<std::string, std::string> params;
        for (const std::string& pair : arguments.subspan(2))
            params[pair.substr(0, pair.find('='))] =
                pair.find('=') == std::string::npos ? "" : pair.substr(pair.find('=') + 1);
        std::cout << asText(run(client.rawGet(argument(1), params, 30s))) << '\n';
    } else if (operation == "image") {
        const auto url = WebURL::parse(argument(1));
        if (!url)
            throw std::invalid_argument("that is no URL");
        const LastFmImage image = run(client.fetchImage(*url, 30s));
        std::cout << image.mimeType << " " << image.data.size() << '\n';
    } else {
        throw std::invalid_argument("no operation " + operation);
    }
    return 0;
}

} // namespace
} // namespace lyrewave

int main(int count, char** values) {
    using namespace lyrewave;
    // Each line goes out at once, for whoever reads them while the operation goes on.
    std::cout.setf(std::ios::unitbuf);
    const std::vector<std::string> arguments(values + 1, values + count);
    if (arguments.empty()) {
        std::cerr << "usage: lyrewave-lastfm <operation> [arguments]\n";
        return 2;
    }
    const auto configuration = LastFmConfiguration::standard();
    const LastFmClient client =
        configuration ? LastFmClient::live(*configuration) : LastFmClient::notConfigured();
    try {
        return perform(client, arguments);
    } catch (const std::invalid_argument& error) {
        std::cerr << "usage: " << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
