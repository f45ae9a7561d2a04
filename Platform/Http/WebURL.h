#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// An absolute URL, split by the same parser that the transfers use, so that a policy judges exactly the
/// address that is then contacted (a host written as "a%2Eb" is "a.b" to both).
class WebURL {
public:
    /// Nothing for a text that is no absolute URL, the empty text included, and for one that writes no host
    /// of its own after "//", such as "https:///a" or "https:/a". Any scheme is read; only https can be
    /// fetched.
    [[nodiscard]] static std::optional<WebURL> parse(std::string_view text);

    WebURL(const WebURL& other);
    WebURL(WebURL&&) noexcept = default;
    WebURL& operator=(WebURL other) noexcept;
    ~WebURL();

    /// In lower case.
    [[nodiscard]] std::string scheme() const;
    /// Percent-decoded and in lower case; empty when there is none.
    [[nodiscard]] std::string host() const;
    /// The port written in the URL.
    [[nodiscard]] std::optional<int> port() const;
    /// The port written, else 443 for https and 80 for http.
    [[nodiscard]] std::optional<int> effectivePort() const;
    [[nodiscard]] std::optional<std::string> user() const;
    [[nodiscard]] std::optional<std::string> password() const;
    /// As written, percent-encoded; "/" when empty.
    [[nodiscard]] std::string path() const;
    /// As written, percent-encoded, without the "?".
    [[nodiscard]] std::optional<std::string> query() const;

    /// The same URL with this percent-encoded query in place of its own, kept as written, escapes included;
    /// nothing when that is no URL or would read as another query.
    [[nodiscard]] std::optional<WebURL> withQuery(std::string_view encodedQuery) const;
    /// A reference such as a `Location` resolved against this URL; nothing when it cannot be read, or when
    /// it names a host of its own that its text leaves empty ("///a", "https:///a").
    [[nodiscard]] std::optional<WebURL> resolve(std::string_view reference) const;

    [[nodiscard]] std::string text() const;

    /// The parser's own handle, for the transfer.
    [[nodiscard]] void* handle() const { return handle_.get(); }

private:
    struct Release {
        void operator()(void* handle) const;
    };

    explicit WebURL(void* handle) : handle_(handle) {}

    std::unique_ptr<void, Release> handle_;
};

} // namespace lyrewave
