#pragma once

namespace lyrewave {

/// The start signal of a take: when the shot begins, in the clock that its writer and readers share.
struct FilmGo {
    double t0 = 0;

    static void codingFields(auto& field, auto& self) { field("t0", self.t0); }
    bool operator==(const FilmGo&) const = default;
};

} // namespace lyrewave
