#pragma once

#include <stdexcept>
#include <string>

namespace lyrewave {

/// What Music's add-to-library reports when it fails; its description is the message itself.
class MusicBridgeError : public std::runtime_error {
public:
    enum class Case { applescriptError };

    explicit MusicBridgeError(const std::string& message) : std::runtime_error(message) {}

    [[nodiscard]] Case errorCase() const { return Case::applescriptError; }
    [[nodiscard]] std::string message() const { return what(); }
};

} // namespace lyrewave
