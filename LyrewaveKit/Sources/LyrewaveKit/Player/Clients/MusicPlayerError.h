/*
 * Pairs each failure case with a fixed message: the constructor turns the case into the text
 * behind what() and keeps the case, so that a handler can branch on it.
 */
#pragma once

#include <stdexcept>
#include <string_view>

namespace lyrewave {

/// The player client's own failures.
class MusicPlayerError : public std::runtime_error {
public:
    enum class Case { noPlayer, notSupported, playerNotRunning };

    explicit MusicPlayerError(Case errorCase)
        : std::runtime_error(std::string(errorDescription(errorCase))), case_(errorCase) {}

    [[nodiscard]] Case errorCase() const { return case_; }

    // Static, because the constructor calls it before the object exists.
    [[nodiscard]] static constexpr std::string_view errorDescription(Case errorCase) {
        switch (errorCase) {
        case Case::noPlayer:
            return "No music player is available";
        case Case::notSupported:
            return "This feature is not supported by the current player";
        case Case::playerNotRunning:
            return "The music player is not running";
        }
        // Reached only by a value cast from outside the enumerators, whose message is then empty.
        return {};
    }

    bool operator==(const MusicPlayerError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

} // namespace lyrewave
