// Times 100 small GETs in a row through a session against the HTTPS test server, beside the same loop on
// one bare transfer handle in the same run, and counts the handshakes of each loop.
//
//     bench-http [rounds]
//
// Each loop is timed from nothing, the session or the handle made inside the clock, to its hundredth
// response, so both include their one handshake. Both send the same request head. The loops take turns
// at going first, and the ratio is taken per round, so that a busy moment of the machine weighs on both
// loops of its round; the median ratio is the figure, the quartiles and extremes its spread. A first
// round of each loop warms the process up and is not counted. The ratio of the time after each loop's first
// response shows the cost per request without the handshake's own spread.

#include "Platform/Http/HttpSession.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/Waiting.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace {

using namespace lyrewave;
using Clock = std::chrono::steady_clock;

constexpr int getsPerLoop = 100;
constexpr const char* url = "https://api.test/small";

struct Loop {
    double milliseconds = 0;
    /// After the first response, which brought the handshake: the loop's cost per request.
    double afterFirst = 0;
    int handshakes = 0;
    int failures = 0;
};

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Loop sessionLoop(const test::HttpsServer& server, const HttpSession::Settings& settings) {
    const int before = server.handshakes();
    Loop loop;
    const auto start = Clock::now();
    const HttpSession session(settings);
    Clock::time_point first;
    // One task awaits each GET in turn, as a client does.
    loop.failures = test::await(spawn(mainExecutor(), [&]() -> Task<int> {
        int failures = 0;
        for (int index = 0; index < getsPerLoop; ++index) {
            const HttpResponse response = co_await session.send(HttpRequest(*WebURL::parse(url)));
            failures += response.head.status == 200 && response.body.size() == 11 ? 0 : 1;
            if (index == 0)
                first = Clock::now();
        }
        co_return failures;
    }));
    loop.milliseconds = since(start);
    loop.afterFirst = since(first);
    loop.handshakes = server.handshakes() - before;
    return loop;
}

std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

Loop bareLoop(const test::HttpsServer& server, const HttpSession::Settings& settings,
              const std::string& userAgent) {
    const int before = server.handshakes();
    Loop loop;
    const auto start = Clock::now();
    CURL* handle = curl_easy_init();
    curl_slist* connectTo = curl_slist_append(nullptr, settings.connectTo.front().c_str());
    std::string body;
    Clock::time_point first;
    curl_easy_setopt(handle, CURLOPT_URL, url);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile->c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    for (int index = 0; index < getsPerLoop; ++index) {
        body.clear();
        long status = 0;
        const CURLcode result = curl_easy_perform(handle);
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        loop.failures += result == CURLE_OK && status == 200 && body.size() == 11 ? 0 : 1;
        if (index == 0)
            first = Clock::now();
    }
    curl_easy_cleanup(handle);
    curl_slist_free_all(connectTo);
    loop.milliseconds = since(start);
    loop.afterFirst = since(first);
    loop.handshakes = server.handshakes() - before;
    return loop;
}

/// The value below which `share` of the sorted values lie, read between neighbours.
double quantile(const std::vector<double>& sorted, double share) {
    const double position = share * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

std::vector<double> sorted(std::vector<double> values) {
    std::ranges::sort(values);
    return values;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const test::TestAuthority authority;
    test::HttpsServer server(authority, {"api.test"});
    server.reply(
        "/small",
        {.status = 200, .headers = {{"Content-Type", "application/json"}}, .body = R"({"ok":true})"});
    const HttpSession::Settings settings{.caFile = authority.certificateFile(),
                                         .connectTo = {server.connectTo("api.test")}};

    (void)sessionLoop(server, settings);
    const test::HttpsServer::Request sessionRequest = server.requests().back();
    (void)bareLoop(server, settings, sessionRequest.header("User-Agent").value_or(""));
    const test::HttpsServer::Request bareRequest = server.requests().back();
    const bool areHeadsAlike = sessionRequest.target == bareRequest.target &&
                               sessionRequest.method == bareRequest.method &&
                               sessionRequest.headers == bareRequest.headers;

    std::vector<double> session;
    std::vector<double> bare;
    std::vector<double> ratios;
    std::vector<double> ratiosAfterFirst;
    int sessionHandshakes = 0;
    int bareHandshakes = 0;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        Loop kit;
        Loop plain;
        const std::string userAgent = sessionRequest.header("User-Agent").value_or("");
        if (round % 2 == 0) {
            kit = sessionLoop(server, settings);
            plain = bareLoop(server, settings, userAgent);
        } else {
            plain = bareLoop(server, settings, userAgent);
            kit = sessionLoop(server, settings);
        }
        std::printf("round %2d: session %7.2f ms (%d handshakes)   bare handle %7.2f ms (%d handshakes)   "
                    "ratio %.2f\n",
                    round + 1, kit.milliseconds, kit.handshakes, plain.milliseconds, plain.handshakes,
                    kit.milliseconds / plain.milliseconds);
        session.push_back(kit.milliseconds);
        bare.push_back(plain.milliseconds);
        ratios.push_back(kit.milliseconds / plain.milliseconds);
        ratiosAfterFirst.push_back(kit.afterFirst / plain.afterFirst);
        sessionHandshakes = std::max(sessionHandshakes, kit.handshakes);
        bareHandshakes = std::max(bareHandshakes, plain.handshakes);
        failures += kit.failures + plain.failures;
    }
    const std::vector<double> ratio = sorted(ratios);
    const double median = quantile(ratio, 0.5);
    std::printf("%d GETs in a row, %d rounds: session %.2f ms, bare handle %.2f ms (medians)\n", getsPerLoop,
                rounds, quantile(sorted(session), 0.5), quantile(sorted(bare), 0.5));
    std::printf("ratio per round: median %.3f, quartiles %.3f to %.3f, extremes %.3f to %.3f\n", median,
                quantile(ratio, 0.25), quantile(ratio, 0.75), ratio.front(), ratio.back());
    const std::vector<double> rest = sorted(ratiosAfterFirst);
    std::printf("ratio after the first GET: median %.3f, quartiles %.3f to %.3f, extremes %.3f to %.3f\n",
                quantile(rest, 0.5), quantile(rest, 0.25), quantile(rest, 0.75), rest.front(), rest.back());
    std::printf("handshakes per loop at most: session %d, bare handle %d; failed GETs %d; request heads %s\n",
                sessionHandshakes, bareHandshakes, failures, areHeadsAlike ? "alike" : "differ");
    std::printf("goals: one handshake per loop (%s); within 1.3 times the bare handle (%s)\n",
                sessionHandshakes == 1 ? "met" : "missed", median <= 1.3 ? "met" : "missed");
    curl_global_cleanup();
}
