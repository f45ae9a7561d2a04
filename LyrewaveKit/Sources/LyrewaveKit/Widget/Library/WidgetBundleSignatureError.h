#pragma once

#include <exception>
#include <string>

namespace lyrewave {

/// Why a bundle is not what its author signed. Its description is its message.
class WidgetBundleSignatureError : public std::exception {
public:
    enum class Kind {
        malformed,
        hashMismatch,
        incomplete,
        unsafePath,
        missingFile,
        keyMismatch,
        signatureInvalid
    };

    WidgetBundleSignatureError(Kind kind, std::string payload = {});

    [[nodiscard]] Kind kind() const { return kind_; }
    /// The detail, or the file path exactly as signed.
    [[nodiscard]] const std::string& payload() const { return payload_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const WidgetBundleSignatureError& other) const {
        return kind_ == other.kind_ && payload_ == other.payload_;
    }

private:
    Kind kind_;
    std::string payload_;
    std::string description_;
};

} // namespace lyrewave
