// Times 100 small GETs in a row through a session against the HTTPS test server, beside the same loop on
// one bare transfer handle in the same run, and counts the handshakes of each loop.
//
//     bench-http [rounds]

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
    int handshakes = 0;
    int failures = 0;
};

Loop sessionLoop(const test::HttpsServer& server, const HttpSession::Settings& settings) {
    const HttpSession session(settings);
    const int before = server.handshakes();
    Loop loop;
    const auto start = Clock::now();
    // One task awaits each GET in turn, as a client does.
    loop.failures = test::await(spawn(mainExecutor(), [&]() -> Task<int> {
        int failures = 0;
        for (int index = 0; index < getsPerLoop; ++index) {
            const HttpResponse response = co_await session.send(HttpRequest(*WebURL::parse(url)));
            failures += response.head.status == 200 && response.body.size() == 11 ? 0 : 1;
        }
        co_return failures;
    }));
    loop.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    loop.handshakes = server.handshakes() - before;
    return loop;
}

std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

Loop bareLoop(const test::HttpsServer& server, const HttpSession::Settings& settings) {
    CURL* handle = curl_easy_init();
    curl_slist* connectTo = curl_slist_append(nullptr, settings.connectTo.front().c_str());
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, url);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile->c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    const int before = server.handshakes();
    Loop loop;
    const auto start = Clock::now();
    for (int index = 0; index < getsPerLoop; ++index) {
        body.clear();
        long status = 0;
        const CURLcode result = curl_easy_perform(handle);
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        loop.failures += result == CURLE_OK && status == 200 && body.size() == 11 ? 0 : 1;
    }
    loop.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    loop.handshakes = server.handshakes() - before;
    curl_easy_cleanup(handle);
    curl_slist_free_all(connectTo);
    return loop;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const test::TestAuthority authority;
    test::HttpsServer server(authority, {"api.test"});
    server.reply(
        "/small",
        {.status = 200, .headers = {{"Content-Type", "application/json"}}, .body = R"({"ok":true})"});
    const HttpSession::Settings settings{.caFile = authority.certificateFile(),
                                         .connectTo = {server.connectTo("api.test")}};

    std::vector<double> session;
    std::vector<double> bare;
    int sessionHandshakes = 0;
    int bareHandshakes = 0;
    int failures = 0;
    // Alternating, so that both loops see the same state of the machine.
    for (int round = 0; round < rounds; ++round) {
        const Loop kit = sessionLoop(server, settings);
        const Loop plain = bareLoop(server, settings);
        std::printf("round %d: session %8.2f ms (%d handshakes)   bare handle %8.2f ms (%d handshakes)\n",
                    round + 1, kit.milliseconds, kit.handshakes, plain.milliseconds, plain.handshakes);
        session.push_back(kit.milliseconds);
        bare.push_back(plain.milliseconds);
        sessionHandshakes = std::max(sessionHandshakes, kit.handshakes);
        bareHandshakes = std::max(bareHandshakes, plain.handshakes);
        failures += kit.failures + plain.failures;
    }
    const double ratio = median(session) / median(bare);
    std::printf("%d GETs in a row, median of %d rounds: session %.2f ms, bare handle %.2f ms, ratio %.2f\n",
                getsPerLoop, rounds, median(session), median(bare), ratio);
    std::printf("handshakes per loop at most: session %d, bare handle %d; failed GETs %d\n",
                sessionHandshakes, bareHandshakes, failures);
    std::printf("goals: one handshake per loop (%s); within 1.3 times the bare handle (%s)\n",
                sessionHandshakes == 1 ? "met" : "missed", ratio <= 1.3 ? "met" : "missed");
    curl_global_cleanup();
}
