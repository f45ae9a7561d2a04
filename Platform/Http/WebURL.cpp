#include "Platform/Http/WebURL.h"

#include "Platform/Base/Text.h"

#include <algorithm>
#include <cctype>

#include <curl/curl.h>

namespace lyrewave {
namespace {

constexpr unsigned int parseFlags = CURLU_NON_SUPPORT_SCHEME;

CURLU* url(void* handle) {
    return static_cast<CURLU*>(handle);
}

std::optional<std::string> part(void* handle, CURLUPart which, unsigned int flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url(handle), which, &value, flags) != CURLUE_OK || value == nullptr)
        return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

/// The length of the scheme that the text begins with, as the URL parser tells an absolute URL from a
/// reference: up to 40 letters, digits, "+", "-" or "." and a colon.
std::optional<std::size_t> schemeLength(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::size_t length = 0;
    while (length < text.size() && length < longest &&
           (std::isalnum(static_cast<unsigned char>(text[length])) != 0 || text[length] == '+' ||
            text[length] == '-' || text[length] == '.'))
        ++length;
    if (length == 0 || length >= text.size() || text[length] != ':')
        return std::nullopt;
    return length;
}

/// Whether an authority, "//" and then a host, starts the text. The parser reads "https:/a" and
/// "https:///a" as naming the host "a", which their own text does not.
bool startsWithHost(std::string_view text) {
    return text.size() > 2 && text.starts_with("//") && text[2] != '/' && text[2] != '\\';
}

/// Whether the host that the parser would read is written in the text itself, for an absolute URL or a
/// reference that names its own host. A reference that does neither takes the base's host.
bool writesItsOwnHost(std::string_view text) {
    if (const auto scheme = schemeLength(text))
        return startsWithHost(text.substr(*scheme + 1));
    return !text.starts_with("//") || startsWithHost(text);
}

} // namespace

void WebURL::Release::operator()(void* handle) const {
    curl_url_cleanup(url(handle));
}

std::optional<WebURL> WebURL::parse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos || !schemeLength(text) || !writesItsOwnHost(text))
        return std::nullopt;
    WebURL parsed(curl_url());
    if (parsed.handle_ == nullptr ||
        curl_url_set(url(parsed.handle()), CURLUPART_URL, std::string(text).c_str(), parseFlags) != CURLUE_OK)
        return std::nullopt;
    return parsed;
}

WebURL::WebURL(const WebURL& other) : handle_(curl_url_dup(url(other.handle()))) {
    if (handle_ == nullptr)
        throw std::bad_alloc();
}

WebURL& WebURL::operator=(WebURL other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
}

WebURL::~WebURL() = default;

std::string WebURL::scheme() const {
    return Text::asciiLowercased(part(handle(), CURLUPART_SCHEME).value_or(""));
}

std::string WebURL::host() const {
    return Text::asciiLowercased(part(handle(), CURLUPART_HOST, CURLU_URLDECODE).value_or(""));
}

std::optional<int> WebURL::port() const {
    const auto text = part(handle(), CURLUPART_PORT);
    if (!text)
        return std::nullopt;
    return std::stoi(*text);
}

std::optional<int> WebURL::effectivePort() const {
    if (const auto written = port())
        return written;
    const std::string name = scheme();
    if (name == "https")
        return 443;
    if (name == "http")
        return 80;
    return std::nullopt;
}

std::optional<std::string> WebURL::user() const {
    return part(handle(), CURLUPART_USER);
}

std::optional<std::string> WebURL::password() const {
    return part(handle(), CURLUPART_PASSWORD);
}

std::string WebURL::path() const {
    return part(handle(), CURLUPART_PATH).value_or("/");
}

std::optional<std::string> WebURL::query() const {
    return part(handle(), CURLUPART_QUERY);
}

std::optional<WebURL> WebURL::withQuery(std::string_view encodedQuery) const {
    // Set on its own, a query comes back with its escapes in lower case; read within a whole URL, it keeps
    // them as written, and so goes on the wire as the caller built it.
    WebURL bare(*this);
    if (curl_url_set(url(bare.handle()), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK ||
        curl_url_set(url(bare.handle()), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
        return std::nullopt;
    std::string text = bare.text();
    if (!encodedQuery.empty())
        text.append("?").append(encodedQuery);
    if (const auto fragment = part(handle(), CURLUPART_FRAGMENT))
        text.append("#").append(*fragment);
    auto changed = WebURL::parse(text);
    // A "#" or a blank would have made another URL, or none.
    if (!changed || changed->query().value_or("") != encodedQuery)
        return std::nullopt;
    return changed;
}

std::optional<WebURL> WebURL::resolve(std::string_view reference) const {
    if (reference.find('\0') != std::string_view::npos || !writesItsOwnHost(reference))
        return std::nullopt;
    WebURL resolved(*this);
    if (curl_url_set(url(resolved.handle()), CURLUPART_URL, std::string(reference).c_str(), parseFlags) !=
        CURLUE_OK)
        return std::nullopt;
    return resolved;
}

std::string WebURL::text() const {
    return part(handle(), CURLUPART_URL).value_or("");
}

} // namespace lyrewave
