#include "Platform/Http/WebURL.h"

#include <algorithm>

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

std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](char character) {
        return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    });
    return text;
}

} // namespace

void WebURL::Release::operator()(void* handle) const {
    curl_url_cleanup(url(handle));
}

std::optional<WebURL> WebURL::parse(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos)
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
    return lowered(part(handle(), CURLUPART_SCHEME).value_or(""));
}

std::string WebURL::host() const {
    return lowered(part(handle(), CURLUPART_HOST, CURLU_URLDECODE).value_or(""));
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
    WebURL changed(*this);
    const std::string query(encodedQuery);
    if (query.find('\0') != std::string::npos ||
        curl_url_set(url(changed.handle()), CURLUPART_QUERY, query.empty() ? nullptr : query.c_str(), 0) !=
            CURLUE_OK)
        return std::nullopt;
    return WebURL::parse(changed.text());
}

std::optional<WebURL> WebURL::resolve(std::string_view reference) const {
    if (reference.find('\0') != std::string_view::npos)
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
