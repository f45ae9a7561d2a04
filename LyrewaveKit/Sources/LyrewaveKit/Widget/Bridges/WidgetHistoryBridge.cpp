/*
 * Carries history requests from a widget page to the host and the answers back. The page object
 * files each promise under a new identifier and posts a message; parseRequest makes a typed query
 * or a failure of it, and answerScript makes a call of `_resolve` out of the response. The
 * identifier is what ties an answer to its promise, so it has to come back unchanged. The argument
 * readers throw HistoryQueryFailure, which parseRequest catches and returns as a value.
 */
#include "WidgetHistoryBridge.h"

#include "LyrewaveKit/Widget/Page/BridgeToken.h"
#include "LyrewaveKit/Widget/Page/JSStringEscaper.h"
#include "LyrewaveKit/Widget/Page/PageValue.h"
#include "Platform/Base/Text.h"

#include <cmath>

namespace lyrewave::WidgetHistoryBridge {

namespace {

// Identifiers are the prefix, the token and a counter, so one page's requests end in _1, _2 and so
// on. Whichever comes first, answer or timeout, deletes the entry from `_pending`; the later one
// finds none and does nothing, which is why the timer is never cancelled. The lookup goes through
// hasOwnProperty so that a name inherited from Object.prototype, such as toString, does not pass
// for a request. A null `sort` or `limit` is still posted, and the host takes it as absent.
const std::string pageObject = std::string(R"js(({
    _nextId: 1,
    _idPrefix: 'hist_' + )js") +
                               std::string(BridgeToken::expression) + std::string(R"js( + '_',
    _pending: {},
    _timeoutMs: 15000,
    _error: )js") + std::string(BridgeToken::errorFunction) +
                               std::string(R"js(,
    _iso: function (value) {
        if (value instanceof Date) return isNaN(value.getTime()) ? String(value) : value.toISOString();
        return value;
    },
    _request: function (kind, args) {
        var self = this;
        var id = self._idPrefix + self._nextId;
        self._nextId += 1;
        return new Promise(function (resolve, reject) {
            self._pending[id] = {resolve: resolve, reject: reject};
            var handlers = window.webkit && window.webkit.messageHandlers;
            var handler = handlers && handlers.lyrewave;
            if (!handler) {
                delete self._pending[id];
                reject(self._error('unavailable', 'The Lyrewave bridge is unavailable'));
                return;
            }
            try {
                handler.postMessage({type: 'historyQuery', kind: kind, requestId: id, args: args});
            } catch (error) {
                delete self._pending[id];
                reject(self._error('invalidQuery', 'Arguments must be strings, numbers or Dates'));
                return;
            }
            setTimeout(function () {
                if (!Object.prototype.hasOwnProperty.call(self._pending, id)) return;
                delete self._pending[id];
                reject(self._error('timeout', 'Listening history request timed out'));
            }, self._timeoutMs);
        });
    },
    _resolve: function (requestId, data, code, message) {
        if (!Object.prototype.hasOwnProperty.call(this._pending, requestId)) return;
        var entry = this._pending[requestId];
        delete this._pending[requestId];
        if (code) entry.reject(this._error(code, message));
        else entry.resolve(data);
    },
    info: function () {
        return this._request('info', {});
    },
    query: function (options) {
        var o = options || {};
        var args = {from: this._iso(o.from), to: this._iso(o.to), groupBy: o.groupBy};
        if (o.sort !== undefined) args.sort = o.sort;
        if (o.limit !== undefined) args.limit = o.limit;
        return this._request('query', args);
    },
    recent: function (options) {
        var o = options || {};
        var args = {};
        if (o.limit !== undefined) args.limit = o.limit;
        if (o.before !== undefined && o.before !== null) args.before = this._iso(o.before);
        return this._request('recent', args);
    }
}))js");

// Only builds the failure: the argument readers throw it, while parseRequest returns it directly
// for an unknown kind.
HistoryQueryFailure invalid(std::string message) {
    return {HistoryQueryErrorCode::invalidQuery, std::move(message)};
}

std::optional<Date> instant(const Json* value) {
    const std::string* text = PageValue::text(value);
    if (!text)
        return std::nullopt;
    // Both forms are tried because toISOString writes milliseconds, as in 10:00:00.000Z, while a
    // page may pass a string of its own with whole seconds, as in 10:00:00Z.
    if (auto date = ISO8601::parse(*text, ISO8601::Precision::milliseconds))
        return date;
    return ISO8601::parse(*text, ISO8601::Precision::seconds);
}

/// Nothing for a missing or null limit; throws for one that is not a whole number from 1 to 2^31 - 1.
std::optional<std::int64_t> limit(const Json* value) {
    if (PageValue::isAbsent(value))
        return std::nullopt;
    const auto number = PageValue::finiteNumber(value);
    // 10 passes; 2.5 fails as not whole, 0 as too small and 2^31 as too large. The checks also
    // make the cast below exact.
    if (!number || std::trunc(*number) != *number || *number < 1 || *number > 2'147'483'647)
        throw invalid("limit must be a positive whole number");
    return static_cast<std::int64_t>(*number);
}

// Joins the raw names in the order of `casesOf`, so that the error messages follow the enumeration
// when a case is added there.
template <class E>
std::string namesOf() {
    std::string names;
    for (const auto& [value, name] : casesOf(E{})) {
        if (!names.empty())
            names += ", ";
        names += name;
    }
    return names;
}

// Nothing both for a value that is not text and for an unknown name, so callers must check for
// absence first where a member is optional.
template <class E>
std::optional<E> named(const Json* value) {
    const std::string* text = PageValue::text(value);
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

// The first check that fails decides the message; the limit is read last, while the result is
// being built.
HistoryTotalsQuery totals(const Json& args) {
    const auto from = instant(args.find("from"));
    if (!from)
        throw invalid("from must be an ISO 8601 instant");
    const auto to = instant(args.find("to"));
    if (!to)
        throw invalid("to must be an ISO 8601 instant");
    // Refuses equal instants as well as reversed ones.
    if (!(*to > *from))
        throw invalid("to must be later than from");
    const auto groupBy = named<HistoryGrouping>(args.find("groupBy"));
    if (!groupBy)
        throw invalid("groupBy must be one of: " + namesOf<HistoryGrouping>());
    std::optional<HistorySort> sort;
    // Absent leaves the sort empty in the query, but a name that is given and unknown throws, so
    // that a misspelling is not silently taken for no sort.
    if (const Json* given = args.find("sort"); !PageValue::isAbsent(given)) {
        sort = named<HistorySort>(given);
        if (!sort)
            throw invalid("sort must be one of: " + namesOf<HistorySort>());
    }
    return {.from = *from, .to = *to, .groupBy = *groupBy, .sort = sort, .limit = limit(args.find("limit"))};
}

HistoryRecentQuery recent(const Json& args) {
    HistoryRecentQuery query{.limit = limit(args.find("limit"))};
    if (const Json* before = args.find("before"); !PageValue::isAbsent(before)) {
        query.before = instant(before);
        // Without this throw an unreadable instant would look the same as no `before` at all.
        if (!query.before)
            throw invalid("before must be an ISO 8601 instant");
    }
    return query;
}

/// UTF-8 JSON text of any kind, a bare number or string included.
bool isJSON(const Bytes& body) {
    if (!Text::isValidUTF8(asText(body)))
        return false;
    try {
        // Parsed only to see whether it throws. The value is dropped, as the page parses the text
        // itself.
        std::ignore = Json::parse(body);
        return true;
    } catch (const JsonError&) {
        return false;
    }
}

} // namespace

std::string_view script() {
    return pageObject;
}

std::variant<HistoryXPCRequest, HistoryQueryFailure> parseRequest(const Json& message,
                                                                  const std::string& requestId) {
    const Json* given = message.find("args");
    // Arguments that are not an object become an empty one: `info` and `recent` still work, while
    // `query` fails at its missing `from`.
    const Json args = PageValue::object(given) ? *given : Json(Json::Object{});
    const std::string* kind = PageValue::text(message.find("kind"));
    try {
        if (kind && *kind == "info")
            return HistoryXPCRequest{.requestId = requestId, .query = HistoryQueryCase::Info{}};
        if (kind && *kind == "query")
            return HistoryXPCRequest{.requestId = requestId, .query = HistoryQueryCase::Totals{totals(args)}};
        if (kind && *kind == "recent")
            return HistoryXPCRequest{.requestId = requestId, .query = HistoryQueryCase::Recent{recent(args)}};
    } catch (const HistoryQueryFailure& failure) {
        return failure;
    }
    // Reached when the kind is missing, is not text or is none of the three names.
    return invalid("Unknown history request");
}

std::string answerScript(const HistoryXPCResponse& response) {
    // Escaped because it goes between single quotes, where a quote of its own would end the string
    // early.
    const std::string id = JSStringEscaper::escape(response.requestId);
    // Inserts its three arguments as script source, so callers add the quotes themselves and write
    // null for what is unused. The page rejects whenever the code is not null. The last case below
    // gives, for an identifier x: Lyrewave.history._resolve('x', null, 'unavailable', 'Lyrewave
    // sent an unreadable answer');
    const auto settle = [&](std::string_view data, std::string_view code, std::string_view message) {
        return "Lyrewave.history._resolve('" + id + "', " + std::string(data) + ", " + std::string(code) +
               ", " + std::string(message) + ");";
    };
    // Looked at first, so a response with both an error and a body rejects.
    if (response.error) {
        const std::string_view code = rawValue(*response.error);
        const std::string message = JSStringEscaper::escape(response.message.value_or(std::string(code)));
        return settle("null", "'" + std::string(code) + "'", "'" + message + "'");
    }
    // The body goes in as a string for JSON.parse, not as script source, so the page reads it as
    // data only.
    if (response.body && isJSON(*response.body))
        return settle("JSON.parse('" + JSStringEscaper::escape(asText(*response.body)) + "')", "null",
                      "null");
    return settle("null", "'unavailable'", "'Lyrewave sent an unreadable answer'");
}

} // namespace lyrewave::WidgetHistoryBridge
