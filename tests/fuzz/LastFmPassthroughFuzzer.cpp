// Serves any bytes as Last.fm's answer to a widget's raw read and as an image host's answer to a widget's
// picture, over HTTPS from a server in this process that stands in for both hosts, and reads them with the
// raw fetcher as the passthrough does. A raw body is passed on only when it is a JSON object or array of
// a 2xx answer that is no Last.fm error; a picture only of the four image types, in lower case, within its
// size, from an allowed host; and whatever fails, the text that reaches the page names no address and
// never the key.
//
// Input: three answers, NUL between them: the raw read's, the picture's, and the one that a redirect of
// either reaches. Each is written as a head and a body: a first line with the status, one line per field
// ("Name: value"), an empty line, then the body. Framing fields are the server's own; a `Location` leads
// only to the paths served here, on one of the hosts served here.

#include "LyrewaveKit/LastFm/Client/LastFmRawFetcher.h"
#include "LyrewaveKit/LastFm/LastFmImagePolicy.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughError.h"
#include "LyrewaveKit/LastFm/LastFmResponses.h"
#include "Platform/Coding/Coding.h"
#include "tests/fuzz/Support/FuzzInput.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/Waiting.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

using namespace lyrewave;

using FuzzInput::check;

constexpr std::string_view apiKey = "fuzz0api0key0never0shown";
constexpr std::string_view rawHost = "ws.audioscrobbler.com";
constexpr std::string_view imageHost = "lastfm.freetls.fastly.net";
const std::string hosts[] = {std::string(rawHost), std::string(imageHost), "lastfm-img2.akamaized.net",
                             "elsewhere.test"};
const std::string rawPath = "/2.0/";
const std::string imagePath = "/i/a.png";
const std::string targets[] = {"/2.0/next", "/i/next.png"};

test::TestAuthority* authority = nullptr;
test::HttpsServer* server = nullptr;
std::shared_ptr<const HttpSession> session;

/// What each served path answers now, and whether a host that no picture may come from was asked.
std::mutex answersLock;
std::map<std::string, test::HttpsServer::Reply> answers;
std::atomic<bool> wasElsewhereAsked = false;

void answer(test::HttpsServer::Exchange& exchange) {
    const std::string& target = exchange.request().target;
    if (exchange.request().header("Host").value_or("").starts_with("elsewhere.test"))
        wasElsewhereAsked = true;
    test::HttpsServer::Reply reply;
    {
        const std::lock_guard lock(answersLock);
        reply = answers.at(target.substr(0, target.find('?')));
    }
    test::HttpsServer::Fields fields = reply.headers;
    fields.emplace_back("Content-Length", std::to_string(reply.body.size()));
    std::ignore = exchange.sendHead(reply.status, fields) && exchange.send(reply.body);
}

/// A `Location` that leads to a served path on a served host, or nothing.
std::optional<std::string> served(std::string_view location) {
    for (const std::string& host : hosts)
        for (const std::string& path : {rawPath, imagePath, targets[0], targets[1]})
            for (const std::string& target : {"https://" + host + path, path})
                if (location == target)
                    return target;
    return std::nullopt;
}

test::HttpsServer::Reply replyOf(std::string_view text) {
    test::HttpsServer::Reply reply{.status = 200, .headers = {}, .body = {}};
    const std::size_t headEnd = text.find("\n\n");
    const std::string_view head = text.substr(0, headEnd);
    reply.body = headEnd == std::string_view::npos ? std::string() : std::string(text.substr(headEnd + 2));
    const std::string_view statusLine = head.substr(0, head.find('\n'));
    int status = 0;
    std::from_chars(statusLine.data(), statusLine.data() + statusLine.size(), status);
    reply.status = std::clamp(status, 100, 599);
    if (reply.status < 200 || reply.status == 204 || reply.status == 304)
        // Answers that carry no body end a transfer in ways a server of this kind does not frame.
        reply.status = 200;
    for (std::size_t start = statusLine.size() + 1; start < head.size();) {
        const std::size_t end = std::min(head.find('\n', start), head.size());
        const std::string_view line = head.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;
        std::string name(line.substr(0, colon));
        std::string value(line.substr(line.find_first_not_of(' ', colon + 1) == std::string_view::npos
                                          ? line.size()
                                          : line.find_first_not_of(' ', colon + 1)));
        // A field holds no line break, and only text that a field may hold.
        if (std::ranges::any_of(name + value, [](char c) { return c == '\r' || c == '\0'; }) ||
            std::ranges::any_of(name, [](char c) { return c <= ' ' || c == 0x7F; }))
            continue;
        std::string lowered = name;
        std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lowered == "content-length" || lowered == "transfer-encoding" || lowered == "connection" ||
            lowered == "keep-alive" || lowered == "content-encoding" || lowered == "trailer")
            continue;
        if (lowered == "location") {
            const auto location = served(value);
            if (!location)
                continue;
            value = *location;
        }
        reply.headers.emplace_back(std::move(name), std::move(value));
    }
    return reply;
}

/// What a page would be told of the failure.
std::string pageText(const std::exception_ptr& error) {
    const LastFmPassthroughError wrapped = LastFmPassthroughError::wrapping(error);
    return wrapped.code() + " " + wrapped.message();
}

void checkPageText(const std::string& text) {
    check(!text.contains(apiKey) && !text.contains("://"));
}

void rawRead() {
    const LastFmRawFetcher fetcher(std::string(apiKey), session,
                                   *WebURL::parse("https://" + std::string(rawHost) + rawPath));
    try {
        const Bytes body = test::await(fetcher.rawGet("user.getInfo", {{"user", "ana"}}, 5s));
        check(body.size() <= LastFmRawFetcher::rawCap);
        check(!JsonDecoder{}.tryDecode<ErrorResponse>(body));
        const Json json = Json::parse(body);
        check(json.getIf<Json::Object>() || json.getIf<Json::Array>());
    } catch (...) {
        checkPageText(pageText(std::current_exception()));
    }
}

void image() {
    const LastFmRawFetcher fetcher(std::string(apiKey), session,
                                   *WebURL::parse("https://" + std::string(rawHost) + rawPath));
    wasElsewhereAsked = false;
    try {
        const LastFmImage picture = test::await(
            fetcher.fetchImage(*WebURL::parse("https://" + std::string(imageHost) + imagePath), 5s));
        check(LastFmImagePolicy::allowedMimeTypes.contains(picture.mimeType));
        check(picture.data.size() <= LastFmImagePolicy::maxBytes);
    } catch (...) {
        checkPageText(pageText(std::current_exception()));
    }
    // A redirect to a host that is not an image host is refused before that host hears of it.
    check(!wasElsewhereAsked);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    authority = new test::TestAuthority();
    server = new test::HttpsServer(*authority, std::vector<std::string>(std::begin(hosts), std::end(hosts)));
    std::vector<std::string> connectTo;
    for (const std::string& host : hosts)
        connectTo.push_back(server->connectTo(host));
    session = std::make_shared<const HttpSession>(
        HttpSession::Settings{.caFile = authority->certificateFile(), .connectTo = std::move(connectTo)});
    for (const std::string& path : {rawPath, imagePath, targets[0], targets[1]})
        server->handle(path, answer);
    // Their threads end with them, and give back what the TLS library kept for each.
    std::atexit([] {
        session.reset();
        delete server;
        delete authority;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = FuzzInput::parts(ByteView(data, size), 3);
    {
        const std::lock_guard lock(answersLock);
        answers = {{rawPath, replyOf(asText(parts[0]))}, {imagePath, replyOf(asText(parts[1]))}};
        for (const std::string& target : targets)
            answers.insert_or_assign(target, replyOf(asText(parts[2])));
    }
    rawRead();
    image();
    return 0;
}
