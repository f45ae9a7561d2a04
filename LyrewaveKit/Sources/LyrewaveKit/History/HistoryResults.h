#pragma once

#include "Platform/Base/Date.h"
#include "Platform/Base/Overloaded.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The answers to history questions. Page scripts read their JSON, which `HistoryJSON` writes; nothing
// here is ever read back.

namespace lyrewave {

/// The answer to an `info` question.
struct HistoryInfo {
    /// Absent when unknown.
    std::optional<Date> since;
    std::int64_t plays = 0;

    static void codingFields(auto& field, const HistoryInfo& self) {
        field.nullable("since", self.since);
        field("plays", self.plays);
    }

    bool operator==(const HistoryInfo&) const = default;
};

namespace HistoryTotalsKeyCase {

struct Day {
    std::string label;
    bool operator==(const Day&) const = default;
};
struct Hour {
    std::int64_t hour = 0;
    bool operator==(const Hour&) const = default;
};
struct Weekday {
    std::int64_t weekday = 0;
    bool operator==(const Weekday&) const = default;
};
struct Artist {
    std::string name;
    bool operator==(const Artist&) const = default;
};
struct Album {
    std::string title;
    std::optional<std::string> artist;
    bool operator==(const Album&) const = default;
};
struct Track {
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    bool operator==(const Track&) const = default;
};
struct Genre {
    std::string name;
    bool operator==(const Genre&) const = default;
};
/// The whole range.
struct Overall {
    bool operator==(const Overall&) const = default;
};

} // namespace HistoryTotalsKeyCase

/// The bucket of one totals row; its case answers the grouping of the same name.
using HistoryTotalsKey =
    std::variant<HistoryTotalsKeyCase::Day, HistoryTotalsKeyCase::Hour, HistoryTotalsKeyCase::Weekday,
                 HistoryTotalsKeyCase::Artist, HistoryTotalsKeyCase::Album, HistoryTotalsKeyCase::Track,
                 HistoryTotalsKeyCase::Genre, HistoryTotalsKeyCase::Overall>;

/// A row has no object for its key: the key's members stand beside `plays` and `seconds`, and which of
/// them are there tells the case.
struct HistoryTotalsRow {
    HistoryTotalsKey key;
    std::int64_t plays = 0;
    /// Listening time in the bucket.
    double seconds = 0;

    static void codingFields(auto& field, const HistoryTotalsRow& self) {
        namespace Key = HistoryTotalsKeyCase;
        std::visit(Overloaded{
                       [&](const Key::Day& day) { field("date", day.label); },
                       [&](const Key::Hour& hour) { field("hour", hour.hour); },
                       [&](const Key::Weekday& weekday) { field("weekday", weekday.weekday); },
                       [&](const Key::Artist& artist) { field("artist", artist.name); },
                       [&](const Key::Album& album) {
                           field("album", album.title);
                           field.nullable("artist", album.artist);
                       },
                       [&](const Key::Track& track) {
                           field("title", track.title);
                           field("artist", track.artist);
                           field.nullable("album", track.album);
                       },
                       [&](const Key::Genre& genre) { field("genre", genre.name); },
                       [](const Key::Overall&) {},
                   },
                   self.key);
        field("plays", self.plays);
        field("seconds", self.seconds);
    }

    bool operator==(const HistoryTotalsRow&) const = default;
};

/// The answer to a `totals` question, rows in the answerer's order.
struct HistoryTotalsResult {
    std::vector<HistoryTotalsRow> rows;

    static void codingFields(auto& field, const HistoryTotalsResult& self) { field("rows", self.rows); }

    bool operator==(const HistoryTotalsResult&) const = default;
};

struct HistoryRecentPlay {
    Date startedAt;
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    /// Listening time of this play.
    double seconds = 0;
    /// The track's length.
    std::optional<double> duration;
    std::string player;
    bool listened = false;
    bool skipped = false;

    static void codingFields(auto& field, const HistoryRecentPlay& self) {
        field("startedAt", self.startedAt);
        field("title", self.title);
        field("artist", self.artist);
        field.nullable("album", self.album);
        field("seconds", self.seconds);
        field.nullable("duration", self.duration);
        field("player", self.player);
        field("listened", self.listened);
        field("skipped", self.skipped);
    }

    bool operator==(const HistoryRecentPlay&) const = default;
};

/// The answer to a `recent` question, plays in the answerer's order.
struct HistoryRecentResult {
    std::vector<HistoryRecentPlay> plays;

    static void codingFields(auto& field, const HistoryRecentResult& self) { field("plays", self.plays); }

    bool operator==(const HistoryRecentResult&) const = default;
};

} // namespace lyrewave
