#pragma once

#include "LyrewaveKit/Film/Direction/FilmShot.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// Which shot first shows an album.
struct FilmAlbumSlot {
    std::string key;
    /// The shot's id.
    std::string shot;

    static void codingFields(auto& field, auto& self) {
        field("key", self.key);
        field("shot", self.shot);
    }
    bool operator==(const FilmAlbumSlot&) const = default;
};

/// A film: its shots in film order.
struct FilmScript {
    std::vector<FilmShot> shots;

    /// The horizontal scroll, in points, of the built-in CD-case shot.
    static constexpr double cdCaseScrollDistance = 1047;

    /// Twelve shots that show the family's surfaces one after another. Built once, on the first call from
    /// whichever thread, and never changed.
    [[nodiscard]] static const FilmScript& builtIn();

    /// The first shot whose id is `id`, byte for byte; it lives as long as the script.
    [[nodiscard]] const FilmShot* shot(std::string_view id) const;
    /// The durations added in film order from 0.
    [[nodiscard]] double totalDuration() const;
    /// Each distinct key of the shots' albums (not their start albums), in order of first appearance,
    /// with the first shot that shows it.
    [[nodiscard]] std::vector<FilmAlbumSlot> albumSlots() const;

    static void codingFields(auto& field, auto& self) { field("shots", self.shots); }
    bool operator==(const FilmScript&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmScript> : lyrewave::FilmHash<lyrewave::FilmScript> {};
template <>
struct std::hash<lyrewave::FilmAlbumSlot> : lyrewave::FilmHash<lyrewave::FilmAlbumSlot> {};
