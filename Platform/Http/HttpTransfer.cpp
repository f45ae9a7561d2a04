/*
 * Carries one request through a curl easy handle, one hop after another when redirected, and hands
 * a response or an error to the waiting continuation. While curl runs, the callbacks gather the
 * head, and `endOfHead` decides whether to take the body, follow a redirect or stop. A callback
 * can stop curl only by returning a failure, so the reason is first recorded in `end_`,
 * `failure_`, `isLeavingAtOnce_` or `hasIdled_`. `finish` takes curl's result after each hop,
 * weighs it against those fields, and returns true when another hop is configured.
 */
#include "Platform/Http/HttpTransfer.h"

#include "Platform/Base/Text.h"
#include "Platform/Http/HttpSharedOptions.h"
#include "Platform/Http/URLError.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include <curl/curl.h>
#include <sys/socket.h>

namespace lyrewave::detail {
namespace {

CURL* easy(void* handle) {
    return static_cast<CURL*>(handle);
}

curl_slist* list(void* handle) {
    return static_cast<curl_slist*>(handle);
}

// The result points into the caller's text. Dropping CR and LF as well lets `headLine` recognise
// the blank line that closes a head.
std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char character) {
        return character == ' ' || character == '\t' || character == '\r' || character == '\n';
    };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Rounds up and never gives 0, which curl would read as its default instead of a very short limit:
// 1500 microseconds become 2 ms, and zero becomes 1 ms.
long milliseconds(Duration duration) {
    return static_cast<long>(
        std::max<std::int64_t>(1, std::chrono::ceil<std::chrono::milliseconds>(duration).count()));
}

/// Any 3xx but "Not Modified" is followed when it names a `Location`.
bool isRedirect(int status) {
    return status >= 300 && status < 400 && status != 304;
}

/// Fields that go only to the first URL's scheme, host and port.
bool isCredential(std::string_view name) {
    return Text::asciiLowercased(name) == "authorization" || Text::asciiLowercased(name) == "cookie";
}

// The whole value must be a number from 0 up: "12" gives 12, while "12, 12", "-5" and a number too
// large for 64 bits give -1, as a missing field does.
std::int64_t announcedLength(const HttpHeaders& headers) {
    const auto length = headers.value("Content-Length");
    if (!length)
        return -1;
    std::int64_t value = -1;
    const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), value);
    return error == std::errc() && end == length->data() + length->size() && value >= 0 ? value : -1;
}

/// Every connection is made close-on-exec, so that no program started meanwhile inherits it.
curl_socket_t openSocket(void*, curlsocktype, curl_sockaddr* address) {
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

template <class Value>
void option(CURL* handle, CURLoption name, Value value) {
    if (curl_easy_setopt(handle, name, value) != CURLE_OK)
        throw URLError(URLError::unsupportedURL);
}

} // namespace

// Takes over `handle`, even when construction fails: no destructor runs then, so the catch block
// releases it.
HttpTransfer::HttpTransfer(HttpRequest request, void* handle, const HttpSharedOptions& options,
                           Continuation<HttpOutcome> result)
    : request_(std::move(request)), result_(std::move(result)), options_(&options), easy_(handle) {
    try {
        if (easy_ == nullptr)
            throw std::bad_alloc();
        if (request_.url.scheme() != "https")
            throw URLError(URLError::unsupportedURL);
        if (request_.wholeTimeout)
            deadline_ = std::chrono::steady_clock::now() + *request_.wholeTimeout;
        configure();
    } catch (...) {
        release();
        throw;
    }
}

// Sets the options from scratch, for the first hop and again after each reset. Curl keeps pointers
// to the body, the lists and this object, not copies, so they must stay in place until the hop
// ends. Curl's own following of redirects stays off, which leaves them to `redirectTo`.
void HttpTransfer::configure() {
    const HttpSession::Settings& settings = options_->settings();
    CURL* handle = easy(easy_);
    option(handle, CURLOPT_CURLU, current().handle());
    option(handle, CURLOPT_PROTOCOLS_STR, "https");
    option(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    option(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (settings.caFile) {
        // In place of the system's store, not beside its folder of certificates.
        option(handle, CURLOPT_CAINFO, settings.caFile->c_str());
        option(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    if (options_->connectTo() != nullptr)
        option(handle, CURLOPT_CONNECT_TO, list(options_->connectTo()));
    option(handle, CURLOPT_NOSIGNAL, 1L);
    option(handle, CURLOPT_OPENSOCKETFUNCTION, &openSocket);
    option(handle, CURLOPT_ACCEPT_ENCODING, "");
    // Without this the head of a proxy's answer to CONNECT would reach `receiveHeader` and be
    // taken for the response's.
    option(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    option(handle, CURLOPT_USERAGENT, options_->userAgent().c_str());

    if (request_.method == "GET" && request_.body.empty()) {
        option(handle, CURLOPT_HTTPGET, 1L);
    } else if (request_.method == "HEAD") {
        option(handle, CURLOPT_NOBODY, 1L);
    } else {
        // Never a null pointer, which would have the body read from standard input.
        static constexpr char none[] = "";
        option(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        option(handle, CURLOPT_POSTFIELDS,
               request_.body.empty() ? none : reinterpret_cast<const char*>(request_.body.data()));
        // The body option alone makes the request a POST; other methods, even a GET with a body,
        // change only the name that is sent.
        if (request_.method != "POST")
            option(handle, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    }
    option(handle, CURLOPT_HTTPHEADER, list(fieldsForHop()));

    if (request_.idleTimeout) {
        option(handle, CURLOPT_NOPROGRESS, 0L);
        option(handle, CURLOPT_XFERINFOFUNCTION, &checkProgress);
        option(handle, CURLOPT_XFERINFODATA, this);
    }
    if (request_.connectTimeout)
        option(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(*request_.connectTimeout));
    // Each hop gets what the earlier ones left: with a limit of 30 s and 12 s gone, curl is given
    // 18000 ms.
    if (deadline_) {
        const auto left = *deadline_ - std::chrono::steady_clock::now();
        if (left <= Duration::zero())
            throw URLError(URLError::timedOut);
        option(handle, CURLOPT_TIMEOUT_MS, milliseconds(left));
    }

    option(handle, CURLOPT_HEADERFUNCTION, &receiveHeader);
    option(handle, CURLOPT_HEADERDATA, this);
    option(handle, CURLOPT_WRITEFUNCTION, &receiveBody);
    option(handle, CURLOPT_WRITEDATA, this);
}

// The list stays owned by the transfer or the shared options. It is built anew for each hop, as
// credentials depend on the origin. The old one can be freed first because `startNextHop` has
// reset the handle that pointed to it.
void* HttpTransfer::fieldsForHop() {
    curl_slist_free_all(list(std::exchange(ownFields_, nullptr)));
    const bool sendsCredentials = isAtFirstOrigin();
    const auto addField = [this](const char* line) {
        curl_slist* longer = curl_slist_append(list(ownFields_), line);
        if (longer == nullptr)
            throw std::bad_alloc();
        ownFields_ = longer;
    };
    for (const auto& [name, value] : request_.headers.fields()) {
        if (!sendsCredentials && isCredential(name))
            continue;
        // "Name;" is how an empty value is sent rather than dropped.
        std::string line = name;
        line += value.empty() ? ";" : ": ";
        line += value;
        addField(line.c_str());
    }
    // A large body goes at once rather than after a second's wait for "100 Continue".
    if (ownFields_ != nullptr && !request_.headers.value("Expect"))
        addField(noExpectation);
    return ownFields_ != nullptr ? ownFields_ : options_->plainFields();
}

bool HttpTransfer::isAtFirstOrigin() const {
    return !redirected_ ||
           (redirected_->scheme() == request_.url.scheme() && redirected_->host() == request_.url.host() &&
            redirected_->effectivePort() == request_.url.effectivePort());
}

HttpTransfer::~HttpTransfer() {
    release();
}

// The handle goes first, as it may still point to the list. Both calls accept null.
void HttpTransfer::release() {
    curl_easy_cleanup(easy(easy_));
    curl_slist_free_all(list(ownFields_));
}

// A change in either count restarts the wait. Once the idle limit is reached, returning 1 makes
// curl abort, and `hasIdled_` lets `finish` report a timeout instead of an aborted transfer.
int HttpTransfer::checkProgress(void* transfer, std::int64_t, std::int64_t received, std::int64_t,
                                std::int64_t sent) {
    auto& self = *static_cast<HttpTransfer*>(transfer);
    const auto now = std::chrono::steady_clock::now();
    if (received != self.received_ || sent != self.sent_) {
        self.received_ = received;
        self.sent_ = sent;
        self.lastActivity_ = now;
        return 0;
    }
    if (now - self.lastActivity_ < *self.request_.idleTimeout)
        return 0;
    self.hasIdled_ = true;
    return 1;
}

std::size_t HttpTransfer::receiveHeader(char* data, std::size_t size, std::size_t count, void* transfer) {
    const std::size_t length = size * count;
    return static_cast<HttpTransfer*>(transfer)->headLine({data, length}) ? length : 0;
}

std::size_t HttpTransfer::receiveBody(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto& self = *static_cast<HttpTransfer*>(transfer);
    const std::size_t length = size * count;
    // A followed redirect's body is counted and dropped. Past the allowance the transfer stops,
    // and `isLeavingAtOnce_` tells `finish` that the write error was intended.
    if (self.next_) {
        self.redirectBodyRead_ += length;
        if (self.redirectBodyRead_ <= redirectBodyAllowance)
            return length;
        self.isLeavingAtOnce_ = true;
        return 0;
    }
    // With a limit of 10 and 8 bytes held, 2 more are kept and 3 more end the transfer.
    if (self.limit_ && self.body_.size() + length > *self.limit_) {
        self.end_ = HttpEnd::tooLarge;
        return 0;
    }
    self.body_.insert(self.body_.end(), data, data + length);
    return length;
}

bool HttpTransfer::headLine(std::string_view line) {
    // A status line starts a new head and clears the last one, such as an interim 100's. In
    // "HTTP/1.1 200 OK" the space is at 8, and the three characters from 9 give 200; a line too
    // short leaves 0.
    if (line.starts_with("HTTP/")) {
        headers_ = {};
        status_ = 0;
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos && line.size() >= space + 4)
            std::from_chars(line.data() + space + 1, line.data() + space + 4, status_);
        return true;
    }
    if (trimmed(line).empty())
        return endOfHead();
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos)
        headers_.add(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    return true;
}

// Callers move `headers_` in, so length and type are read from `head.headers`. "Text/HTML;
// charset=utf-8" gives the type "text/html".
HttpHead HttpTransfer::currentHead(HttpHeaders headers) const {
    HttpHead head{.status = status_, .headers = std::move(headers)};
    char* url = nullptr;
    if (curl_easy_getinfo(easy(easy_), CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url != nullptr)
        head.url = url;
    head.contentLength = announcedLength(head.headers);
    if (const auto type = head.headers.value("Content-Type")) {
        const std::string_view kind = trimmed(std::string_view(*type).substr(0, type->find(';')));
        if (!kind.empty())
            head.mimeType = Text::asciiLowercased(kind);
    }
    return head;
}

bool HttpTransfer::endOfHead() {
    if (status_ >= 100 && status_ < 200)
        return true;
    // Without a usable `Location` a 3xx falls through and is treated as the final response.
    if (isRedirect(status_))
        if (const auto location = headers_.value("Location"); location && !location->empty())
            return redirectTo(*location);
    // The final head: nothing reads these fields again.
    head_ = currentHead(std::move(headers_));
    const HttpBodyVerdict verdict = request_.onHead ? request_.onHead(*head_) : HttpBodyVerdict::whole();
    if (!verdict.isAccepted) {
        end_ = HttpEnd::bodyRefused;
        return false;
    }
    limit_ = verdict.limit;
    // An encoded body's announced length says nothing of its decoded one.
    const auto encoding = head_->headers.value("Content-Encoding");
    const bool isEncoded = encoding && Text::asciiLowercased(trimmed(*encoding)) != "identity";
    // The test for a positive length keeps -1, unknown, from turning into a huge unsigned number.
    // Such a body is measured in `receiveBody` instead.
    if (limit_ && !isEncoded && head_->contentLength > 0 &&
        static_cast<std::uint64_t>(head_->contentLength) > *limit_) {
        end_ = HttpEnd::tooLarge;
        return false;
    }
    return true;
}

// The caller is asked before the https check, so a declined http target ends as `redirectRefused`,
// not as an error. `redirects_` rises only in `startNextHop`: with a maximum of 20, the 20th
// redirect sees 19 and passes, the 21st sees 20 and fails.
bool HttpTransfer::redirectTo(std::string_view location) {
    if (redirects_ >= request_.maxRedirects) {
        failure_ = URLError(URLError::httpTooManyRedirects);
        return false;
    }
    auto target = current().resolve(location);
    // Never left to the transfer library, which would read it its own way.
    if (!target) {
        failure_ = URLError(URLError::badURL);
        return false;
    }
    if (request_.allowsRedirect && !request_.allowsRedirect(*target)) {
        head_ = currentHead(std::move(headers_));
        end_ = HttpEnd::redirectRefused;
        return false;
    }
    if (target->scheme() != "https") {
        failure_ = URLError(URLError::unsupportedURL);
        return false;
    }
    // From here on `receiveBody` discards what arrives. Reading a short body to its end lets the
    // connection be reused; an unknown length, -1, passes the test below and is counted as it
    // comes.
    next_ = std::move(target);
    const std::int64_t length = announcedLength(headers_);
    if (length > static_cast<std::int64_t>(redirectBodyAllowance)) {
        isLeavingAtOnce_ = true;
        return false;
    }
    return true;
}

bool HttpTransfer::finish(int result) {
    // A deliberate stop also gives curl a write error, so the recorded reasons are looked at
    // before `result`.
    if (end_ != HttpEnd::complete && head_) {
        settle(HttpResponse{.head = std::move(*head_), .body = {}, .end = end_});
        return false;
    }
    if (failure_) {
        settle(*failure_);
        return false;
    }
    // Any other failure while the redirect's body is read falls through and is reported as an
    // error.
    if (next_ && (result == CURLE_OK || (isLeavingAtOnce_ && result == CURLE_WRITE_ERROR)))
        return startNextHop();
    if (result == CURLE_OK && head_) {
        settle(HttpResponse{.head = std::move(*head_), .body = std::move(body_), .end = HttpEnd::complete});
        return false;
    }
    if (hasIdled_) {
        settle(URLError(URLError::timedOut));
        return false;
    }
    long systemError = 0;
    curl_easy_getinfo(easy(easy_), CURLINFO_OS_ERRNO, &systemError);
    settle(URLError::fromTransferResult(result == CURLE_OK ? CURLE_GOT_NOTHING : result,
                                        static_cast<int>(systemError)));
    return false;
}

bool HttpTransfer::startNextHop() {
    try {
        ++redirects_;
        // Needs the redirect's status, so it runs before `status_` is cleared below.
        changeMethodFor(status_);
        redirected_ = std::move(next_);
        // A moved-from optional still holds a value; without the reset `receiveBody` would discard
        // the next hop's body as a redirect's.
        next_.reset();
        status_ = 0;
        headers_ = {};
        redirectBodyRead_ = 0;
        isLeavingAtOnce_ = false;
        lastActivity_ = std::chrono::steady_clock::now();
        received_ = 0;
        sent_ = 0;
        // The library's caches and connections stay with the handle; nothing of the last hop's options.
        curl_easy_reset(easy(easy_));
        configure();
        return true;
    } catch (const URLError& error) {
        // The awaiting task still needs an outcome, so a failed setup is settled here and not
        // thrown.
        settle(error);
    } catch (...) {
        settle(URLError(URLError::unknown));
    }
    return false;
}

void HttpTransfer::changeMethodFor(int status) {
    // 303 asks for a GET (a HEAD stays one); 301 and 302 turn a POST into a GET; 307, 308 and the rest keep
    // the method and the body.
    const std::string& method = request_.method;
    const bool becomesGet = (status == 303 && method != "GET" && method != "HEAD") ||
                            ((status == 301 || status == 302) && method == "POST");
    if (!becomesGet)
        return;
    request_.method = "GET";
    request_.body.clear();
    for (const std::string_view name :
         {"Content-Type", "Content-Length", "Content-Encoding", "Content-Language", "Content-Location"})
        request_.headers.remove(name);
}

void HttpTransfer::cancel() {
    settle(URLError(URLError::cancelled));
}

// The outcome travels on the heap to `HttpSession::send`, which throws the error or returns the
// response.
void HttpTransfer::settle(std::variant<HttpResponse, URLError> outcome) {
    result_.resume(std::make_unique<std::variant<HttpResponse, URLError>>(std::move(outcome)));
}

} // namespace lyrewave::detail
