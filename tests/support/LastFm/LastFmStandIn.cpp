/*
 * Answers the client's calls to "/2.0/" with JSON from a local HTTPS server. serve() decodes the
 * parameters, records them and passes them to answer(), which checks key and signature before it
 * picks a reply by method; recentTracks() builds the pages of the history. Recording comes before
 * checking, so calls() shows refused calls as well. One mutex guards the calls, tokens, grants and
 * history, which both the test and overlapping requests reach, while the in-flight counters are
 * atomics.
 */
#include "tests/support/LastFm/LastFmStandIn.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <openssl/evp.h>

namespace lyrewave::test {
namespace {

// Two lower-case digits for each digest byte, so MD5's 16 bytes give 32 characters. "%02x" keeps
// leading zeros, as in "0a" for byte 10, and `pair` has room for the terminator.
std::string md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int index = 0; index < length; ++index) {
        std::snprintf(pair, sizeof pair, "%02x", digest[index]);
        hex += pair;
    }
    return hex;
}

// The message goes in without escaping, so it must hold no quote or backslash.
std::string error(int code, std::string_view message) {
    return "{\"error\":" + std::to_string(code) + ",\"message\":\"" + std::string(message) + "\"}";
}

// The methods whose "api_sig" is checked. Those that begin with "track." need the session key too;
// a new one must be added here, or answer() treats it as an unknown method.
const std::set<std::string> signedMethods{"auth.getToken",          "auth.getSession", "track.scrobble",
                                          "track.updateNowPlaying", "track.love",      "track.unlove"};

} // namespace

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t index = 0; index < text.size(); ++index) {
        // Two characters must follow: in "a%20" the "%" at index 1 passes, as 1 + 2 < 4. A "%"
        // among the last two characters is kept as it stands.
        if (text[index] == '%' && index + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(std::string(text.substr(index + 1, 2)), nullptr, 16));
            index += 2;
        } else {
            decoded += text[index];
        }
    }
    return decoded;
}

std::map<std::string, std::string> decodedPairs(std::string_view text) {
    std::map<std::string, std::string> pairs;
    while (!text.empty()) {
        const std::string_view pair = text.substr(0, text.find('&'));
        // The extra 1 drops the "&" too; the minimum keeps the last pair, which has none, within
        // the text.
        text.remove_prefix(std::min(text.size(), pair.size() + 1));
        const std::size_t equals = pair.find('=');
        // Splitting comes before decoding, so a "%26" inside a value does not cut it. A pair
        // without "=" gets an empty value, and a repeated name keeps its last one.
        pairs[percentDecoded(pair.substr(0, equals))] =
            equals == std::string_view::npos ? "" : percentDecoded(pair.substr(equals + 1));
    }
    return pairs;
}

LastFmStandIn::LastFmStandIn(const TestAuthority& authority) : server(authority, {std::string(host)}) {
    server.handle("/2.0/", [this](HttpsServer::Exchange& exchange) { serve(exchange); });
}

void LastFmStandIn::grant(const std::string& token, const std::string& user) {
    const std::lock_guard lock(mutex_);
    granted_[token] = user;
}

void LastFmStandIn::setHistory(std::vector<std::int64_t> scrobbleTimes) {
    // Newest first, the order in which recentTracks() fills its pages.
    std::ranges::sort(scrobbleTimes, std::greater());
    const std::lock_guard lock(mutex_);
    history_ = std::move(scrobbleTimes);
}

std::vector<LastFmStandIn::Parameters> LastFmStandIn::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> LastFmStandIn::tokens() const {
    const std::lock_guard lock(mutex_);
    return tokens_;
}

void LastFmStandIn::serve(HttpsServer::Exchange& exchange) {
    const auto& request = exchange.request();
    const std::size_t question = request.target.find('?');
    // A GET carries its parameters in the query, any other method in its form body; both are
    // encoded alike.
    const Parameters parameters =
        request.method == "GET"
            ? decodedPairs(
                  question == std::string::npos ? "" : std::string_view(request.target).substr(question + 1))
            : decodedPairs(request.body);
    {
        // The lock ends with this block, because answer() takes the same non-recursive mutex.
        const std::lock_guard lock(mutex_);
        calls_.push_back(parameters);
    }
    int status = 200;
    std::string body;
    if (parameters.contains("method") && parameters.at("method") == "user.getRecentTracks") {
        // Raises the high mark to `now` unless it is already there. A failed exchange reloads
        // `seen`: if `now` is 3 and another thread has just stored 4, then 3 > 4 ends the loop.
        const int now = ++inFlight_;
        int seen = maxInFlight_;
        while (now > seen && !maxInFlight_.compare_exchange_weak(seen, now)) {
        }
        // A service that takes a moment, so that requests the client sends together overlap here.
        (void)exchange.pause(std::chrono::milliseconds(30));
        body = answer(parameters, status);
        // Lowered before the reply goes out, so a client that sends its next request on receiving
        // it does not find this one still counted.
        --inFlight_;
    } else {
        body = answer(parameters, status);
    }
    (void)(exchange.sendHead(status, {{"Content-Type", "application/json"},
                                      {"Content-Length", std::to_string(body.size())}}) &&
           exchange.send(body));
}

// A wrong key, signature or session key leaves `status` as it is and shows only in the JSON body.
// Just an ungranted token and an unknown method change it.
std::string LastFmStandIn::answer(const Parameters& parameters, int& status) {
    const auto value = [&](const std::string& name) {
        const auto found = parameters.find(name);
        return found == parameters.end() ? std::string() : found->second;
    };
    const std::string method = value("method");
    if (value("api_key") != apiKey || value("format") != "json")
        return error(10, "Invalid API key - You must be granted a valid key by last.fm");
    if (signedMethods.contains(method)) {
        // The signed text is each name followed by its value, in the sorted order that std::map
        // gives, and then the secret. A call with api_key "K" and method "auth.getToken" signs
        // "api_keyKmethodauth.getToken" plus the secret.
        std::string signedText;
        for (const auto& [name, content] : parameters)
            if (name != "format" && name != "api_sig")
                signedText += name + content;
        if (md5Hex(signedText + std::string(secret)) != value("api_sig"))
            return error(13, "Invalid method signature supplied");
    }
    if (method == "auth.getToken") {
        const std::lock_guard lock(mutex_);
        // The size is read before the push, so the names run "token1", "token2" and so on.
        tokens_.push_back("token" + std::to_string(tokens_.size() + 1));
        return "{\"token\":\"" + tokens_.back() + "\"}";
    }
    if (method == "auth.getSession") {
        const std::lock_guard lock(mutex_);
        // The lock lasts until the reply is built, since `user` points into the map. The grant
        // stays, so the same token can open another session.
        const auto user = granted_.find(value("token"));
        if (user == granted_.end()) {
            status = 403;
            return error(14, "Unauthorized Token - This token has not been authorized");
        }
        return "{\"session\":{\"name\":\"" + user->second + "\",\"key\":\"" + std::string(sessionKey) +
               "\",\"subscriber\":0}}";
    }
    if (method.starts_with("track.") && signedMethods.contains(method)) {
        if (value("sk") != sessionKey)
            return error(9, "Invalid session key - Please re-authenticate");
        // A fixed reply that reports one accepted scrobble, whatever was sent; calls() tells what
        // that was.
        if (method == "track.scrobble")
            return R"({"scrobbles":{"@attr":{"accepted":1,"ignored":0},"scrobble":{}}})";
        if (method == "track.updateNowPlaying")
            return R"({"nowplaying":{"track":{"#text":""}}})";
        return "{}";
    }
    // This and "user.getInfo" need only the API key, neither signature nor session key.
    if (method == "user.getRecentTracks")
        return recentTracks(parameters);
    if (method == "user.getInfo")
        return "{\"user\":{\"name\":\"" + value("user") + "\",\"playcount\":\"42\"}}";
    status = 400;
    return error(3, "Invalid Method - No method with that name in this package");
}

// The four parameters must be present as numbers; `page` counts from 1 and `limit` must not be
// zero, since it divides below.
std::string LastFmStandIn::recentTracks(const Parameters& parameters) const {
    const std::int64_t from = std::stoll(parameters.at("from"));
    const std::int64_t to = std::stoll(parameters.at("to"));
    const std::int64_t page = std::stoll(parameters.at("page"));
    const std::int64_t limit = std::stoll(parameters.at("limit"));
    std::vector<std::int64_t> matching;
    {
        const std::lock_guard lock(mutex_);
        for (const std::int64_t time : history_)
            if (from <= time && time <= to)
                matching.push_back(time);
    }
    const auto total = static_cast<std::int64_t>(matching.size());
    std::string tracks;
    // With 5 matches and a limit of 2, page 3 covers index 4 alone, because min(5, 6) cuts it
    // short. Page 4 would start at 6 and gives an empty list.
    for (std::int64_t index = (page - 1) * limit; index < std::min(total, page * limit); ++index) {
        if (!tracks.empty())
            tracks += ',';
        tracks += "{\"name\":\"Track " + std::to_string(index) +
                  "\",\"artist\":{\"#text\":\"Artist\"},\"date\":{\"uts\":\"" +
                  std::to_string(matching[index]) + "\"}}";
    }
    // The page count rounds up: 5 matches with a limit of 2 give (5 + 2 - 1) / 2 = 3, and no
    // matches give 0.
    return "{\"recenttracks\":{\"track\":[" + tracks + "],\"@attr\":{\"page\":\"" + std::to_string(page) +
           "\",\"totalPages\":\"" + std::to_string((total + limit - 1) / limit) + "\",\"total\":\"" +
           std::to_string(total) + "\"}}}";
}

} // namespace lyrewave::test
