#pragma once

#include "Platform/Base/DescribedError.h"

#include <string>

namespace lyrewave {

enum class FilmPointerErrorKind { unresolvedAnchor };

/// A pointer path names an anchor for which no frame was found.
class FilmPointerError : public DescribedError<FilmPointerErrorKind> {
public:
    using Kind = FilmPointerErrorKind;

    [[nodiscard]] static FilmPointerError unresolvedAnchor(std::string name) {
        return FilmPointerError(std::move(name));
    }

    /// The anchor's name.
    [[nodiscard]] const std::string& name() const { return detail(); }

private:
    explicit FilmPointerError(std::string name)
        : DescribedError(Kind::unresolvedAnchor, name, "no frame for the anchor " + name) {}
};

} // namespace lyrewave
