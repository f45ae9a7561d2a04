#pragma once

#include <exception>
#include <string>

namespace lyrewave {

/// A pointer path names an anchor for which no frame was found.
class FilmPointerError : public std::exception {
public:
    enum class Kind { unresolvedAnchor };

    [[nodiscard]] static FilmPointerError unresolvedAnchor(std::string name) {
        return FilmPointerError(std::move(name));
    }

    [[nodiscard]] Kind kind() const { return Kind::unresolvedAnchor; }
    /// The anchor's name.
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const FilmPointerError& other) const { return name_ == other.name_; }

private:
    explicit FilmPointerError(std::string name)
        : name_(std::move(name)), description_("no frame for the anchor " + name_) {}

    std::string name_;
    std::string description_;
};

} // namespace lyrewave
