#pragma once

#include "LyrewaveKit/Film/Direction/FilmColor.h"

/// Blends two colours through OKLab with a smootherstep-eased progress, with the published ten-decimal
/// coefficients. A colour comes back from OKLab to within about 1e-6, not exactly.
namespace lyrewave::FilmColorBlend {

struct OKLab {
    double l = 0;
    double a = 0;
    double b = 0;

    bool operator==(const OKLab&) const = default;
};

[[nodiscard]] OKLab oklab(FilmRGB color);
/// Each linear channel is clamped to 0 ... 1 before it is encoded.
[[nodiscard]] FilmRGB rgb(OKLab color);
/// `from` itself at progress 0 or less, `to` itself at 1 or more or when the two are equal.
[[nodiscard]] FilmRGB blend(FilmRGB from, FilmRGB to, double progress);

} // namespace lyrewave::FilmColorBlend
