// Feeds any bytes to the readers of what widget pages post and of the answers that reach them: a window
// request, a history query and its answer, a Last.fm passthrough answer, and the scrobble event's date.
//
// Input: one byte that names the reader, then its input:
//   'w' a posted message as JSON text (its `type` names the request);
//   'h' a posted history query as JSON text (its `requestId` names it);
//   'a' the main app's history answer, as the message port delivers it;
//   'c' or 'i' the main app's passthrough answer to a call or an image, as the message port delivers it;
//   's' eight bytes of a date in seconds since 1970, in the machine's order.
// Pages post numbers that JSON cannot write: the texts "NaN", "Infinity" and "-Infinity" stand for them.
//
// Whatever a reader accepts must be what its contract allows, and what the host sends on must survive the
// message port: a query the page parser accepts encodes, and decodes to the same query, and every answer
// script quotes its texts so that they read back unchanged.

#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "LyrewaveKit/Widget/Bridges/WidgetHistoryBridge.h"
#include "LyrewaveKit/Widget/Bridges/WidgetLastFmPassthroughScript.h"
#include "LyrewaveKit/Widget/Page/PageValue.h"
#include "LyrewaveKit/Widget/Page/WidgetScrobbleEvent.h"
#include "LyrewaveKit/Widget/Page/WidgetWindowRequest.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using namespace lyrewave;

using FuzzInput::check;

/// The value with the texts that stand for non-finite numbers replaced by them.
Json withPageNumbers(Json value) {
    if (auto* text = value.getIf<std::string>()) {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        if (*text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (*text == "Infinity")
            return infinity;
        if (*text == "-Infinity")
            return -infinity;
    } else if (auto* elements = value.getIf<Json::Array>()) {
        for (Json& element : *elements)
            element = withPageNumbers(std::move(element));
    } else if (auto* members = value.getIf<Json::Object>()) {
        for (auto& [key, member] : *members)
            member = withPageNumbers(std::move(member));
    }
    return value;
}

std::optional<Json> posted(ByteView text) {
    try {
        return withPageNumbers(Json::parse(text));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

/// Reads a script as a sequence of known pieces and single-quoted literals.
class ScriptReader {
public:
    explicit ScriptReader(std::string_view script) : rest_(script) {}

    void expect(std::string_view piece) {
        check(rest_.starts_with(piece));
        rest_.remove_prefix(piece.size());
    }

    /// A literal in single quotes, with the escapes that a script reads; nothing but an escaped quote or
    /// line end may stand inside it.
    std::string literal() {
        expect("'");
        std::string text;
        for (;;) {
            check(!rest_.empty());
            const char character = rest_.front();
            rest_.remove_prefix(1);
            check(character != '\n' && character != '\r' &&
                  !(character == '\xE2' && (rest_.starts_with("\x80\xA8") || rest_.starts_with("\x80\xA9"))));
            if (character == '\'')
                return text;
            if (character != '\\') {
                text += character;
                continue;
            }
            check(!rest_.empty());
            const char escaped = rest_.front();
            rest_.remove_prefix(1);
            switch (escaped) {
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 'u':
                check(rest_.starts_with("2028") || rest_.starts_with("2029"));
                text += rest_.starts_with("2028") ? "\u2028" : "\u2029";
                rest_.remove_prefix(4);
                break;
            case '\\':
            case '\'':
            case '"':
                text += escaped;
                break;
            default:
                std::abort();
            }
        }
    }

    [[nodiscard]] bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

void windowRequest(ByteView input) {
    const auto message = posted(input);
    if (!message)
        return;
    const std::string* type = PageValue::text(message->find("type"));
    if (!type)
        return;
    const auto request = WidgetWindowRequest::parse(*type, *message);
    const bool isWindowType = WidgetWindowRequest::messageTypes().contains(*type);
    check(!request || isWindowType);
    const auto numbers = [&](std::string_view first, std::string_view second) {
        return std::pair(PageValue::number(message->find(first)), PageValue::number(message->find(second)));
    };
    // The same value, NaN included.
    const auto same = [](std::optional<double> given, double taken) {
        return given && (*given == taken || (std::isnan(*given) && std::isnan(taken)));
    };
    using namespace WidgetWindowRequestCase;
    if (*type == "resizeMove") {
        const auto [x, y] = numbers("deltaX", "deltaY");
        check(request.has_value() == (x && y));
        if (request)
            check(same(x, std::get<ResizeMove>(*request).deltaX) &&
                  same(y, std::get<ResizeMove>(*request).deltaY));
    } else if (*type == "setSize" || *type == "setMinimumSize") {
        const auto [width, height] = numbers("width", "height");
        check(request.has_value() == (width && height));
        if (request)
            std::visit(Overloaded{[&](const SetSize& size) {
                                      check(*type == "setSize" && same(width, size.width) &&
                                            same(height, size.height));
                                  },
                                  [&](const SetMinimumSize& size) {
                                      check(*type == "setMinimumSize" && same(width, size.width) &&
                                            same(height, size.height));
                                  },
                                  [](const auto&) { std::abort(); }},
                       static_cast<const WidgetWindowRequest::variant&>(*request));
    } else {
        // The rest take any members.
        check(request.has_value() == isWindowType);
    }
}

void historyQuery(ByteView input) {
    const auto message = posted(input);
    if (!message)
        return;
    const std::string* given = PageValue::text(message->find("requestId"));
    const std::string requestId = given ? *given : "hist_fuzz_1";
    const auto parsed = WidgetHistoryBridge::parseRequest(*message, requestId);
    const auto* request = std::get_if<HistoryXPCRequest>(&parsed);
    if (!request) {
        check(!std::get<HistoryQueryFailure>(parsed).message().empty());
        return;
    }
    check(request->requestId == requestId);
    std::visit(Overloaded{[](const HistoryQueryCase::Info&) {},
                          [](const HistoryQueryCase::Totals& totals) {
                              check(totals.query.isValid());
                              check(!totals.query.limit ||
                                    (*totals.query.limit >= 1 && *totals.query.limit <= 2'147'483'647));
                          },
                          [](const HistoryQueryCase::Recent& recent) {
                              check(recent.query.isValid());
                              check(!recent.query.limit ||
                                    (*recent.query.limit >= 1 && *recent.query.limit <= 2'147'483'647));
                          }},
               static_cast<const HistoryQueryKind::variant&>(request->query));
    // The host sends it to the main app on a query port.
    const auto sent = XPCCodableHelpers::encode(*request);
    check(sent.has_value());
    check(XPCCodableHelpers::decode<HistoryXPCRequest>(*sent) == *request);
}

void historyAnswer(ByteView input) {
    const auto response = XPCCodableHelpers::decode<HistoryXPCResponse>(input);
    if (!response)
        return;
    const std::string script = WidgetHistoryBridge::answerScript(*response);
    ScriptReader reader(script);
    reader.expect("Lyrewave.history._resolve(");
    check(reader.literal() == response->requestId);
    reader.expect(", ");
    if (response->error) {
        const std::string code(rawValue(*response->error));
        reader.expect("null, ");
        check(reader.literal() == code);
        reader.expect(", ");
        check(reader.literal() == response->message.value_or(code));
    } else if (response->body && Text::isValidUTF8(asText(*response->body)) && [&] {
                   try {
                       std::ignore = Json::parse(*response->body);
                       return true;
                   } catch (const JsonError&) {
                       return false;
                   }
               }()) {
        reader.expect("JSON.parse(");
        check(reader.literal() == asText(*response->body));
        reader.expect("), null, null");
    } else {
        reader.expect("null, ");
        check(reader.literal() == "unavailable");
        reader.expect(", ");
        std::ignore = reader.literal();
    }
    reader.expect(");");
    check(reader.atEnd());
}

void passthroughAnswer(ByteView input, WidgetLastFmPassthroughScript::Kind kind) {
    const auto response = XPCCodableHelpers::decode<LastFmPassthroughResponse>(input);
    if (!response)
        return;
    const auto arguments = WidgetLastFmPassthroughScript::settleArguments("lfc_fuzz_1", *response, kind);
    check(arguments.requestId == "lfc_fuzz_1");
    check(arguments.ok == response->isSuccess());
    if (!arguments.ok) {
        check(!arguments.parseJSON && arguments.payload.empty());
    } else if (kind == WidgetLastFmPassthroughScript::Kind::call) {
        check(arguments.parseJSON && arguments.code.empty());
    } else {
        // The data URL carries the image's bytes whole.
        const std::string head = "data:" + response->mimeType.value_or("image/jpeg") + ";base64,";
        check(!arguments.parseJSON && arguments.payload.starts_with(head));
        check(Base64::decode(std::string_view(arguments.payload).substr(head.size())) == response->data);
    }
    // The host hands them to the page as JSON values: every one must be writable.
    for (const auto& [name, value] : arguments.named())
        check(!value.serialize().empty());
}

void scrobbleEvent(ByteView input) {
    if (input.size() != sizeof(double))
        return;
    double seconds = 0;
    std::memcpy(&seconds, input.data(), sizeof seconds);
    const std::string script = WidgetScrobbleEvent::script(Date::since1970(seconds));
    constexpr std::string_view before = "lyrewave._emit('scrobble', {at: ";
    const std::size_t start = script.find(before);
    check(start != std::string::npos);
    const std::size_t begin = start + before.size();
    const std::size_t end = script.find("});", begin);
    check(end != std::string::npos);
    // A whole number in the script's own notation, whatever the date.
    const std::string_view number = std::string_view(script).substr(begin, end - begin);
    std::int64_t milliseconds = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), milliseconds);
    check(error == std::errc() && stop == number.data() + number.size());
    // Halves away from zero; beyond the 64-bit range its nearest end.
    const double scaled = seconds * 1000;
    if (std::isnan(scaled))
        check(milliseconds == 0);
    else if (scaled >= 0x1p63)
        check(milliseconds == std::numeric_limits<std::int64_t>::max());
    else if (scaled < -0x1p63)
        check(milliseconds == std::numeric_limits<std::int64_t>::min());
    else
        check(std::abs(static_cast<double>(milliseconds) - scaled) <= 0.5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const ByteView input(data + 1, size - 1);
    switch (data[0]) {
    case 'w':
        windowRequest(input);
        break;
    case 'h':
        historyQuery(input);
        break;
    case 'a':
        historyAnswer(input);
        break;
    case 'c':
        passthroughAnswer(input, WidgetLastFmPassthroughScript::Kind::call);
        break;
    case 'i':
        passthroughAnswer(input, WidgetLastFmPassthroughScript::Kind::image);
        break;
    case 's':
        scrobbleEvent(input);
        break;
    default:
        break;
    }
    return 0;
}
