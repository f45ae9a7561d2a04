#pragma once

#include <exception>
#include <string_view>

namespace lyrewave {

/// Why the update feed could not be read. Its description is its case name.
class WidgetUpdateError : public std::exception {
public:
    enum class Kind {
        /// The signature file is empty, no Base64, or does not verify with the feed key; or there is no key.
        untrustedFeed,
        /// The feed was not fetched: no address, no answer, a status other than 200, a file too large.
        network,
        /// The feed verified, but does not decode or is not the feed this app expects.
        malformedFeed,
    };

    explicit WidgetUpdateError(Kind kind) : kind_(kind) {}

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const char* what() const noexcept override;

    bool operator==(const WidgetUpdateError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

} // namespace lyrewave
