#pragma once

#include "LyrewaveKit/History/HistoryGrouping.h"
#include "Platform/Coding/Coding.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <variant>

namespace lyrewave {

/// Totals over a range. The range's instants travel as seconds since 1970, whatever the coder's date
/// form.
struct HistoryTotalsQuery {
    Date from;
    Date to;
    HistoryGrouping groupBy = HistoryGrouping::overall;
    std::optional<HistorySort> sort;
    std::optional<std::int64_t> limit;

    static constexpr std::int64_t defaultEntityLimit = 50;
    static constexpr std::int64_t maxLimit = 1000;

    [[nodiscard]] bool isValid() const { return to > from && (!limit || *limit > 0); }

    /// Time buckets come in their own order, things by how often they were played.
    [[nodiscard]] HistorySort effectiveSort() const {
        return sort.value_or(isTimeBucket(groupBy) ? HistorySort::key : HistorySort::plays);
    }

    /// Nothing for time buckets and the whole range: every bucket is answered.
    [[nodiscard]] std::optional<std::int64_t> effectiveLimit() const {
        if (isTimeBucket(groupBy) || groupBy == HistoryGrouping::overall)
            return std::nullopt;
        return limit ? std::min(*limit, maxLimit) : defaultEntityLimit;
    }

    static void codingFields(auto& field, auto& self) {
        field("from", self.from, DateForm::secondsSince1970);
        field("to", self.to, DateForm::secondsSince1970);
        field("groupBy", self.groupBy);
        field("sort", self.sort);
        field("limit", self.limit);
    }

    bool operator==(const HistoryTotalsQuery&) const = default;
};

/// The latest plays, newest first, or those before a cursor.
struct HistoryRecentQuery {
    std::optional<std::int64_t> limit;
    std::optional<Date> before;

    static constexpr std::int64_t defaultLimit = 50;
    static constexpr std::int64_t maxLimit = 200;

    [[nodiscard]] bool isValid() const { return !limit || *limit > 0; }
    [[nodiscard]] std::int64_t effectiveLimit() const {
        return limit ? std::min(*limit, maxLimit) : defaultLimit;
    }

    static void codingFields(auto& field, auto& self) {
        field("limit", self.limit);
        field("before", self.before, DateForm::secondsSince1970);
    }

    bool operator==(const HistoryRecentQuery&) const = default;
};

namespace HistoryQueryCase {

/// The store's summary.
struct Info {
    static constexpr std::string_view caseName = "info";
    static void codingFields(auto&, auto&) {}
    bool operator==(const Info&) const = default;
};

struct Totals {
    static constexpr std::string_view caseName = "totals";
    HistoryTotalsQuery query;
    static void codingFields(auto& field, auto& self) { field("_0", self.query); }
    bool operator==(const Totals&) const = default;
};

struct Recent {
    static constexpr std::string_view caseName = "recent";
    HistoryRecentQuery query;
    static void codingFields(auto& field, auto& self) { field("_0", self.query); }
    bool operator==(const Recent&) const = default;
};

} // namespace HistoryQueryCase

/// The question. In JSON an object with exactly one member named after the case.
struct HistoryQueryKind
    : std::variant<HistoryQueryCase::Info, HistoryQueryCase::Totals, HistoryQueryCase::Recent> {
    using variant::variant;
};

struct HistoryXPCRequest {
    /// Opaque to the answerer, which echoes it.
    std::string requestId;
    HistoryQueryKind query;

    static void codingFields(auto& field, auto& self) {
        field("requestId", self.requestId);
        field("query", self.query);
    }

    bool operator==(const HistoryXPCRequest&) const = default;
};

} // namespace lyrewave
