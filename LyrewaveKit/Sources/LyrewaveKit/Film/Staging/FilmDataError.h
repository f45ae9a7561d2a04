#pragma once

#include <exception>
#include <string>

namespace lyrewave {

/// A film data file that is missing or has not the shape its reader expects. Paths are absolute.
class FilmDataError : public std::exception {
public:
    enum class Kind { unreadable, malformed, missingAlbumWords, missingCover, clockMismatch };

    /// `payload` is a path, an album key, or for `clockMismatch` the whole message.
    FilmDataError(Kind kind, std::string payload);

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const std::string& payload() const { return payload_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const FilmDataError& other) const {
        return kind_ == other.kind_ && payload_ == other.payload_;
    }

private:
    Kind kind_;
    std::string payload_;
    std::string description_;
};

} // namespace lyrewave
