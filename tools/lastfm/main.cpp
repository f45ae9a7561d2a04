// lyrewave-lastfm <operation> [arguments]
//
// Composes the Last.fm client from the main app's settings, as the main app does, runs one operation and
// prints its result; a failure prints its description to standard error and exits with 1, a wrong call
// one line and status 2. Without an API key and a shared secret in the settings the client is the
// unconfigured one, and its failures also name those settings.
//
//   sign-in                      prints the authorisation page, which the browser is given, then reads a
//                                line from standard input before each try to complete: "pending" while
//                                the user has not granted it, then "signed in as <name>"
//   status                       "signed in as <name>", "signed out" or "not configured"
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
#include "LyrewaveKit/LastFm/LastFmSettings.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/Folders.h"
#include "tools/Arguments/ToolArguments.h"

#include <iostream>
#include <span>
#include <string>

#include <poll.h>

namespace lyrewave {
namespace {

constexpr tool::Usage usage{
    .name = "lyrewave-lastfm",
    .text =
        "usage: lyrewave-lastfm <operation> [arguments]\n"
        "  sign-in                                 sign in through the browser; a line on standard input\n"
        "                                          tries to complete it\n"
        "  status                                  \"signed in as <name>\", \"signed out\" or \"not "
        "configured\"\n"
        "  sign-out\n"
        "  scrobble <track> <artist> <time> [<album>]   time in seconds since 1970\n"
        "  now-playing <track> <artist> [<duration> [<album>]]\n"
        "  love <track> <artist>\n"
        "  unlove <track> <artist>\n"
        "  user-info\n"
        "  loved-count\n"
        "  recent <limit>\n"
        "  similar-artists <artist> <limit>\n"
        "  similar-tracks <track> <artist> <limit>\n"
        "  top-albums|top-artists|top-tracks <period> <limit>   period: overall, 7day, 1month, 3month,\n"
        "                                          6month, 12month\n"
        "  track-info <track> <artist>\n"
        "  artist-info <artist>\n"
        "  raw <method> [<name>=<value>...]        the answer's bytes\n"
        "  image <url>                             the image's type and size\n"
        "The client reads LastFmConfiguration.apiKey and LastFmConfiguration.apiSecret from the main app's\n"
        "defaults.\n"};

/// Each operation with the number of arguments it takes, at least and at most.
struct Arity {
    std::string_view operation;
    std::size_t least;
    std::size_t most;
    std::string_view arguments;
};

constexpr Arity arities[] = {
    {"sign-in", 0, 0, "no arguments"},
    {"status", 0, 0, "no arguments"},
    {"sign-out", 0, 0, "no arguments"},
    {"scrobble", 3, 4, "<track> <artist> <time> [<album>]"},
    {"now-playing", 2, 4, "<track> <artist> [<duration> [<album>]]"},
    {"love", 2, 2, "<track> <artist>"},
    {"unlove", 2, 2, "<track> <artist>"},
    {"user-info", 0, 0, "no arguments"},
    {"loved-count", 0, 0, "no arguments"},
    {"recent", 1, 1, "<limit>"},
    {"similar-artists", 2, 2, "<artist> <limit>"},
    {"similar-tracks", 3, 3, "<track> <artist> <limit>"},
    {"top-albums", 2, 2, "<period> <limit>"},
    {"top-artists", 2, 2, "<period> <limit>"},
    {"top-tracks", 2, 2, "<period> <limit>"},
    {"track-info", 2, 2, "<track> <artist>"},
    {"artist-info", 1, 1, "<artist>"},
    {"raw", 1, SIZE_MAX, "<method> [<name>=<value>...]"},
    {"image", 1, 1, "<url>"},
};

/// Refuses an unknown operation and a wrong number of arguments before the client is made.
void checkArity(std::span<const std::string> arguments) {
    if (arguments.empty())
        throw tool::MissingArguments();
    const auto found = std::ranges::find(arities, std::string_view(arguments[0]), &Arity::operation);
    if (found == std::end(arities))
        throw tool::ArgumentError("unknown operation " + tool::quoted(arguments[0]) + "; see --help");
    const std::size_t given = arguments.size() - 1;
    if (given < found->least || given > found->most)
        throw tool::ArgumentError(arguments[0] + " takes " + std::string(found->arguments));
}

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
    return tool::wholeNumber(text, "the limit");
}

LastFmPeriod period(const std::string& text) {
    if (const auto found = fromRawValue<LastFmPeriod>(text))
        return *found;
    throw tool::ArgumentError("the period " + tool::quoted(text) +
                              " is none of overall, 7day, 1month, 3month, 6month, 12month");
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

int perform(const LastFmClient& client, bool isConfigured, std::span<const std::string> arguments) {
    const std::string& operation = arguments[0];
    const auto argument = [&](std::size_t index) -> const std::string& { return arguments[index]; };
    const auto optional = [&](std::size_t index) {
        return index < arguments.size() ? std::optional(arguments[index]) : std::nullopt;
    };
    if (operation == "sign-in")
        return signIn(client);
    if (operation == "status") {
        const auto name = run(client.username());
        std::cout << (name           ? "signed in as " + *name
                      : isConfigured ? "signed out"
                                     : "not configured")
                  << '\n';
    } else if (operation == "sign-out") {
        run(client.signOut());
    } else if (operation == "scrobble") {
        run(client.scrobble(argument(1), argument(2), optional(4),
                            Date::since1970(tool::number(argument(3), "the time"))));
    } else if (operation == "now-playing") {
        const auto duration = optional(3);
        run(client.updateNowPlaying(argument(1), argument(2), optional(4),
                                    duration ? std::optional(tool::number(*duration, "the duration"))
                                             : std::nullopt));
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
            throw tool::ArgumentError("not an https URL: " + tool::quoted(argument(1)));
        const LastFmImage image = run(client.fetchImage(*url, 30s));
        std::cout << image.mimeType << " " << image.data.size() << '\n';
    }
    return 0;
}

} // namespace
} // namespace lyrewave

int main(int argc, char** argv) {
    using namespace lyrewave;
    // Each line goes out at once, for whoever reads them while the operation goes on.
    std::cout.setf(std::ios::unitbuf);
    return tool::run(usage, argc, argv, {}, [](const tool::CommandLine& line) {
        const std::vector<std::string>& arguments = line.operands();
        checkArity(arguments);
        const auto configuration = LastFmConfiguration::standard();
        const LastFmClient client =
            configuration ? LastFmClient::live(*configuration) : LastFmClient::notConfigured();
        try {
            return perform(client, configuration.has_value(), arguments);
        } catch (const tool::ArgumentError&) {
            throw;
        } catch (const LastFmError& error) {
            std::cerr << error.what() << '\n';
            if (error.kind() == LastFmError::Kind::notConfigured)
                std::cerr << "lyrewave-lastfm: set " << LastFmSettings::apiKey.key << " and "
                          << LastFmSettings::apiSecret.key << " in the main app's defaults, "
                          << (Folders::configuration() / "lyrewave" /
                              (std::string(LastFmSettings::domain) + ".plist"))
                                 .string()
                          << '\n';
            return 1;
        } catch (const std::exception& error) {
            std::cerr << error.what() << '\n';
            return 1;
        }
    });
}
