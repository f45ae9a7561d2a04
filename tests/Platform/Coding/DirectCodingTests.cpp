// The encoder writes text straight from a value, and the decoder reads a value straight from the text. Coding
// through a document (`toJson` and `Json::serialize`; `Json::parse` and `fromJson`) is what they must match:
// byte for byte, value for value, and error for error, its kind, message and path included. These tests hold
// them to it over a record of every kind of field, over the kit's messages, over random values and every
// option of the coders, and over damaged texts.

#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/LastFm/LastFmXPCRequest.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnConfiguration.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnHello.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Coding/Coding.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace lyrewave::test {
namespace {

// A record with a field of every kind that coding knows.

enum class Tone { low, high, slashed };
// The text of slashed holds a slash, so the escapesSlashes option is exercised both in a value
// and, through byTone, in a key.
constexpr auto casesOf(Tone) {
    return namedCases<Tone>({{Tone::low, "low"}, {Tone::high, "high"}, {Tone::slashed, "a/b"}});
}

// Coded as its number. The fixed underlying type makes Level{7} a valid value that is none of the
// cases, which the random records use as a fault.
enum class Level : std::int16_t { one = 1, many = 300, below = -2 };
constexpr auto casesOf(Level) {
    return std::array{Level::one, Level::many, Level::below};
}

struct Label {
    std::string rawValue;
    auto operator<=>(const Label&) const = default;
};

/// Codes itself as two numbers, or fails to read anything else.
struct Size {
    std::int64_t width = 0;
    std::int64_t height = 0;

    // These two functions take the place of codingFields: the type makes and reads its own piece
    // of a document.
    [[nodiscard]] Json jsonValue() const { return Json::Array{width, height}; }
    static Size fromJsonValue(const Json& json) {
        const auto* pair = json.getIf<Json::Array>();
        // The shape is checked in full before the elements are used: getIf gives a null pointer
        // for another type, and the dereferences on the return line rely on this check.
        if (!pair || pair->size() != 2 || !(*pair)[0].getIf<std::int64_t>() ||
            !(*pair)[1].getIf<std::int64_t>())
            throw JsonError("expected a width and a height", JsonError::Kind::typeMismatch);
        return {*(*pair)[0].getIf<std::int64_t>(), *(*pair)[1].getIf<std::int64_t>()};
    }
    bool operator==(const Size&) const = default;
};

/// Codes itself as its text, which it does not check: only writing the document finds invalid UTF-8.
struct Note {
    std::string text;

    [[nodiscard]] Json jsonValue() const { return text; }
    static Note fromJsonValue(const Json& json) {
        const auto* text = json.getIf<std::string>();
        if (!text)
            throw JsonError("expected a note");
        return {*text};
    }
    bool operator==(const Note&) const = default;
};

/// How many of its records have been made into documents to be written.
int innerDocuments = 0;

struct Inner {
    std::string name;
    std::optional<Bytes> data;
    std::optional<Date> when;

    // One list serves both directions, as the caller chooses the types of field and self. The
    // counter is compiled in only when both are constant, and expectSameWriting reads it to see
    // that a successful straight write makes no document out of an Inner.
    static void codingFields(auto& field, auto& self) {
        // The members of a document come from constant fields; the straight road's fields are its to fill.
        if constexpr (std::is_const_v<std::remove_reference_t<decltype(field)>> &&
                      std::is_const_v<std::remove_reference_t<decltype(self)>>)
            ++innerDocuments;
        field("name", self.name);
        field("data", self.data);
        field("when", self.when);
    }
    bool operator==(const Inner&) const = default;
};

struct Off {
    static constexpr std::string_view caseName = "off";
    static void codingFields(auto&, auto&) {}
    bool operator==(const Off&) const = default;
};

struct Seek {
    static constexpr std::string_view caseName = "seek";
    double at = 0;
    Date asked;
    static void codingFields(auto& field, auto& self) {
        field("at", self.at);
        // The form given here takes the place of the coder's own, so a Seek keeps its milliseconds
        // even where other dates are plain numbers.
        field("asked", self.asked, DateForm::iso8601Milliseconds);
    }
    bool operator==(const Seek&) const = default;
};

struct Named {
    static constexpr std::string_view caseName = "named";
    std::string name;
    static void codingFields(auto& field, auto& self) { field("_0", self.name); }
    bool operator==(const Named&) const = default;
};

struct Command : std::variant<Off, Seek, Named> {
    using variant::variant;
};

// The members stand for the different ways of coding, so a difference between the two roads in one
// of them shows up in the tests below. A test can set just the member it is about and leave the
// rest at their defaults; command then starts as Off, the first alternative.
struct Everything {
    std::string text;
    std::optional<std::string> note;
    bool flag = false;
    std::int64_t count = 0;
    std::int32_t small = 0;
    std::uint16_t unsignedSmall = 0;
    double real = 0;
    std::optional<double> maybeReal;
    std::vector<double> reals;
    Bytes bytes;
    std::optional<Bytes> moreBytes;
    Tone tone = Tone::low;
    std::optional<Tone> maybeTone;
    Level level = Level::one;
    Label label;
    std::set<std::string> tags;
    std::map<Label, std::vector<Level>> byLabel;
    std::map<std::string, Inner> byName;
    // Maps become objects. Here the key is the text of the enumerator, and byIdentifier uses the
    // text of the UUID, so reading has to check keys as well as values.
    std::map<Tone, std::int64_t> byTone;
    std::map<UUID, bool> byIdentifier;
    Command command;
    std::optional<Command> maybeCommand;
    UUID identifier;
    Date date;
    Date since1970;
    std::optional<Date> inWholeSeconds;
    std::optional<Date> inMilliseconds;
    Inner inner;
    std::optional<Inner> maybeInner;
    std::vector<Inner> inners;
    std::optional<std::string> nullable;
    std::optional<std::int64_t> lenient;
    bool defaulted = true;
    Json extra;
    std::optional<Json> maybeExtra;
    Size size;
    std::optional<Note> memo;

    // The order of this list matters twice: it is the order of the members under
    // JsonKeyOrder::added, and when several values are faulty, the first in the list is the one
    // reported.
    static void codingFields(auto& field, auto& self) {
        field("text", self.text);
        field("note", self.note);
        field("flag", self.flag);
        field("count", self.count);
        field("small", self.small);
        field("unsignedSmall", self.unsignedSmall);
        field("real", self.real);
        field("maybeReal", self.maybeReal);
        field("reals", self.reals);
        field("bytes", self.bytes);
        field("moreBytes", self.moreBytes);
        field("tone", self.tone);
        field("maybeTone", self.maybeTone);
        field("level", self.level);
        field("label", self.label);
        field("tags", self.tags);
        field("byLabel", self.byLabel);
        field("byName", self.byName);
        field("byTone", self.byTone);
        field("byIdentifier", self.byIdentifier);
        field("command", self.command);
        field("maybeCommand", self.maybeCommand);
        field("identifier", self.identifier);
        // No form is given, so this date follows the coder's dates option. The three after it fix
        // their own form and must not change with the option.
        field("date", self.date);
        field("since1970", self.since1970, DateForm::secondsSince1970);
        field("inWholeSeconds", self.inWholeSeconds, DateForm::iso8601);
        field("inMilliseconds", self.inMilliseconds, DateForm::iso8601Milliseconds);
        field("inner", self.inner);
        field("maybeInner", self.maybeInner);
        field("inners", self.inners);
        field.nullable("nullable", self.nullable);
        field.lenient("lenient", self.lenient);
        field.orDefault("defaulted", self.defaulted);
        field.orDefault("extra", self.extra);
        field("maybeExtra", self.maybeExtra);
        field("size", self.size);
        field("memo", self.memo);
        // Non-ASCII keys, sorted byte by byte: "é" after every ASCII key.
        field.orDefault("\xC3\xA9t\xC3\xA9", self.defaulted);
    }
    bool operator==(const Everything&) const = default;
};

/// Lists one key twice: the document keeps the first field that is written.
struct Twice {
    std::optional<std::string> first;
    std::optional<std::string> second;
    double third = 0;

    // An empty optional is not written, so the key a falls to second when first is empty. When
    // first has taken the key, second is still checked, and invalid text in it still fails the
    // writing.
    static void codingFields(auto& field, auto& self) {
        field("a", self.first);
        field("a", self.second);
        field("b", self.third);
    }
    bool operator==(const Twice&) const = default;
};

/// Its fields are listed against the order of their keys, each able to fail.
struct Backwards {
    double zeta = 0;
    std::string alpha;

    // In sorted order alpha is written before zeta, yet with both faulty the error must name zeta,
    // the first in this list. The fault that comes first in the text is therefore not the one to
    // report.
    static void codingFields(auto& field, auto& self) {
        field("zeta", self.zeta);
        field("alpha", self.alpha);
    }
    bool operator==(const Backwards&) const = default;
};

// What each road gives.

JsonStyle styleOf(const JsonEncoder& encoder) {
    // Carries over the options that concern the writing of text; the date form is left out because
    // toJson applies it earlier. An option missing here would leave the document road at its
    // default and make the two roads differ.
    return {.layout = encoder.layout,
            .keys = encoder.keys,
            .escapesSlashes = encoder.escapesSlashes,
            .escapesLineSeparators = encoder.escapesLineSeparators};
}

std::string describe(const JsonError& error) {
    // Indexed by the number of the kind, so these names must stand in the order of
    // JsonError::Kind; a fifth kind would read past the end.
    constexpr std::array<std::string_view, 4> kinds{"dataCorrupted", "keyNotFound", "valueNotFound",
                                                    "typeMismatch"};
    // The leading "error " is how the other helpers tell a failure from a text. No JSON document
    // begins with an e, so the two cannot be confused.
    return "error " + std::string(kinds[static_cast<std::size_t>(error.kind())]) + " " + error.what();
}

template <class T>
std::string encodedThroughDocument(const T& value, const JsonEncoder& encoder) {
    try {
        // Both steps can throw: toJson for a faulty field, with its path, and serialize for a
        // fault that only the writing finds, with the bare path $.
        return std::string(asText(encoder.toJson(value).serialize(styleOf(encoder))));
    } catch (const JsonError& error) {
        return describe(error);
    }
}

template <class T>
std::string encodedStraight(const T& value, const JsonEncoder& encoder) {
    std::string encoded;
    try {
        encoded = std::string(asText(encoder.encode(value)));
    } catch (const JsonError& error) {
        encoded = describe(error);
    }
    // A failure gives nothing, and only a failure.
    const std::optional<Bytes> tried = encoder.tryEncode(value);
    // On success the two calls must give the same text; on failure tryEncode must be empty. As no
    // document is an empty text, an empty result after a success shows up as a difference too.
    EXPECT_EQ(tried ? std::string(asText(*tried)) : std::string(),
              encoded.starts_with("error ") ? "" : encoded);
    return encoded;
}

/// A decoded value as text that tells every field apart: dates as exact numbers, any order of keys alike.
template <class T>
std::string shown(const T& value) {
    // Writes through the document, so a fault in the straight encoder cannot hide a difference in
    // decoding. A value that cannot be written gives its error as the description.
    return encodedThroughDocument(value, JsonEncoder{.dates = DateForm::secondsSince1970});
}

template <class T>
struct Reading {
    // Empty when reading failed; the description then holds the error, and otherwise the value as
    // text.
    std::optional<T> value;
    std::string description;
};

template <class T>
Reading<T> readThroughDocument(std::string_view text, const JsonDecoder& decoder) {
    try {
        T value = decoder.fromJson<T>(Json::parse(asBytes(text)));
        // Taken before the value is moved into the result, as moving may leave it empty.
        const std::string description = shown(value);
        return {std::move(value), description};
    } catch (const JsonError& error) {
        return {std::nullopt, describe(error)};
    }
}

template <class T>
Reading<T> readStraight(std::string_view text, const JsonDecoder& decoder) {
    Reading<T> reading;
    try {
        T value = decoder.decode<T>(asBytes(text));
        reading = {std::move(value), ""};
        reading.description = shown(*reading.value);
    } catch (const JsonError& error) {
        reading = {std::nullopt, describe(error)};
    }
    // The call that does not throw must succeed exactly where decode does.
    EXPECT_EQ(decoder.tryDecode<T>(asBytes(text)).has_value(), reading.value.has_value());
    return reading;
}

/// Both roads read the text alike; gives what they read.
template <class T>
std::string expectSameReading(std::string_view text, const JsonDecoder& decoder) {
    const Reading<T> document = readThroughDocument<T>(text, decoder);
    const Reading<T> straight = readStraight<T>(text, decoder);
    EXPECT_EQ(straight.description, document.description) << text;
    // Types without an equality are compared by description alone. Where there is one, it catches
    // what the text cannot show: in Twice, for example, a difference in second is hidden behind
    // first.
    if constexpr (std::equality_comparable<T>)
        if (straight.value && document.value)
            EXPECT_TRUE(*straight.value == *document.value) << text;
    return straight.description;
}

template <class T>
std::string expectSameWriting(const T& value, const JsonEncoder& encoder) {
    const std::string document = encodedThroughDocument(value, encoder);
    // Taken after the document road has run, since that road raises the counter for each Inner it
    // codes. The straight road must then leave it unchanged unless it fails.
    const int documentsBefore = innerDocuments;
    const std::string straight = encodedStraight(value, encoder);
    EXPECT_EQ(straight, document);
    // Only a failure of the straight road goes through a document, to fail as the document does.
    if (!straight.starts_with("error "))
        EXPECT_EQ(innerDocuments, documentsBefore);
    return document;
}

/// Every option of the encoder, each date form with each layout, key order and escape.
std::vector<JsonEncoder> everyEncoder() {
    std::vector<JsonEncoder> encoders;
    // Four date forms, two layouts, two key orders and two settings for each of the escapes give 4
    // * 2 * 2 * 2 * 2 = 64 encoders.
    for (const DateForm dates : {DateForm::secondsSince2001, DateForm::secondsSince1970, DateForm::iso8601,
                                 DateForm::iso8601Milliseconds})
        for (const JsonLayout layout : {JsonLayout::compact, JsonLayout::pretty})
            for (const JsonKeyOrder keys : {JsonKeyOrder::sorted, JsonKeyOrder::added})
                for (const bool slashes : {false, true})
                    for (const bool separators : {false, true})
                        encoders.push_back({.dates = dates,
                                            .layout = layout,
                                            .keys = keys,
                                            .escapesSlashes = slashes,
                                            .escapesLineSeparators = separators});
    return encoders;
}

// Random values, and damage to texts.

/// Values of every kind. Some records are faulty: now and then one of their values cannot be written (a text
/// that is not UTF-8, a number that is not finite, a date outside the years 0 to 9999) or not read back (an
/// enumeration's value that is none of its cases).
class Samples {
public:
    /// Valid UTF-8 with every class of escape, in a faulty record now and then a sequence that is not.
    std::string text(bool mayBreak = true) {
        // Some pieces are near misses: U+2027 differs from the separators U+2028 and U+2029 only
        // in its last byte, and the backslash before u00e9 is plain text that must be doubled, not
        // taken for an escape.
        static constexpr std::array<std::string_view, 18> pieces{
            "plain", " ", "\"", "\\",     "/",      "\n",           "\t", "\x01",    "\x1f",
            "\x7f",  "é", "€",  "\u2028", "\u2029", "\xE2\x80\xA7", "🎵", "\\u00e9", "</script>"};
        // In turn an overlong form, a byte that UTF-8 does not use, an encoded surrogate, a
        // sequence cut short and a lone continuation byte.
        static constexpr std::array<std::string_view, 5> breakers{"\xC0\x80", "\xFF", "\xED\xA0\x80",
                                                                  "\xE2\x80", "\x80"};
        std::string text;
        // Up to five pieces; in a faulty record about one in twenty is a breaker, unless the
        // caller passes false.
        for (std::size_t count = below(6); count > 0; --count)
            text += mayBreak && faulty_ && below(20) == 0 ? breakers[below(breakers.size())]
                                                          : pieces[below(pieces.size())];
        return text;
    }

    /// Finite as a rule, from the edges of what a double holds.
    double real() {
        // Past 2^53 not every whole number has a double, and 2^63 and 2^64 are where the integer
        // types end. The list also holds both zeros, the smallest subnormal and the largest finite
        // value.
        static constexpr std::array<double, 22> edges{0.0,
                                                      -0.0,
                                                      1.0,
                                                      -1.5,
                                                      0.1,
                                                      100000.0,
                                                      1e21,
                                                      1e22,
                                                      123456789012345678.0,
                                                      0x1p53,
                                                      0x1p53 + 2,
                                                      -0x1p53,
                                                      0x1p63,
                                                      -0x1p63,
                                                      0x1p64,
                                                      1e300,
                                                      -1e-300,
                                                      5e-324,
                                                      2.2250738585072014e-308,
                                                      1.7976931348623157e308,
                                                      6.02214076e23,
                                                      -273.15};
        if (faulty_ && below(20) == 0)
            return below(2) == 0 ? std::numeric_limits<double>::quiet_NaN() : -INFINITY;
        if (below(3) == 0) {
            double random = 0;
            // Random bits reach every exponent, but one of all ones means infinity or NaN. That is
            // 1 pattern in 2048, so the loop rarely runs twice.
            do {
                const std::uint64_t bits = random_();
                std::memcpy(&random, &bits, sizeof random);
            } while (!std::isfinite(random));
            return random;
        }
        return edges[below(edges.size())];
    }

    std::int64_t integer() {
        // The two ends of the range, and 2^53, past which a detour through double could lose
        // digits.
        static constexpr std::array<std::int64_t, 6> edges{0, -1, INT64_MIN, INT64_MAX, std::int64_t{1} << 53,
                                                           42};
        return below(2) == 0 ? edges[below(edges.size())] : static_cast<std::int64_t>(random_());
    }

    /// In a faulty record also before the year 0 and after 9999, which the ISO 8601 forms cannot write.
    Date date() {
        // The value -62167219200 is the first second of the year 0, and 1767225599.999 lies one
        // millisecond before 2026, where rounding up to a whole second would change the year.
        static constexpr std::array<double, 6> edges{0,    -1.5,         978307200.25,
                                                     1e10, -62167219200, 1767225599.999};
        // One second past each end: 253402300800 starts the year 10000, and -62167219201 is the
        // last second before the year 0.
        static constexpr std::array<double, 3> faults{253402300800, -62167219201,
                                                      std::numeric_limits<double>::quiet_NaN()};
        if (faulty_ && below(20) == 0)
            return Date{faults[below(faults.size())]};
        return Date{below(2) == 0
                        ? edges[below(edges.size())]
                        : static_cast<double>(random_() % 4'000'000'000) + (below(2) == 0 ? 0.5 : 0)};
    }

    Bytes bytes() {
        // At least a third of the values are empty and the rest are up to 39 bytes long, so each
        // length of Base64 padding can come up.
        Bytes bytes(below(3) == 0 ? 0 : below(40));
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random_());
        return bytes;
    }

    UUID identifier() {
        UUID identifier;
        for (std::uint8_t& byte : identifier.bytes)
            byte = static_cast<std::uint8_t>(random_());
        return identifier;
    }

    template <class T>
    std::optional<T> maybe(T value) {
        // The value is drawn before this decision, so a dropped one uses up random numbers as
        // well.
        return below(3) == 0 ? std::nullopt : std::optional(std::move(value));
    }

    /// A document of any shape, nested a few levels.
    Json json(int depth = 0) {
        // From the fourth level on, the bound of 6 leaves out arrays and objects, so the recursion
        // ends.
        switch (below(depth > 2 ? 6 : 8)) {
        case 0:
            return nullptr;
        case 1:
            return below(2) == 0;
        case 2:
            return integer();
        case 3:
            return real();
        case 4:
            return text();
        case 5:
            // INT64_MAX + 1 is 2^63, the first number a signed integer cannot hold. The sum is
            // unsigned and stays far below 2^64.
            return Json::largeWhole(static_cast<std::uint64_t>(INT64_MAX) + 1 + random_() % 1000);
        case 6: {
            Json::Array elements;
            for (std::size_t count = below(4); count > 0; --count)
                elements.push_back(json(depth + 1));
            return elements;
        }
        default: {
            Json::Object members;
            // Keys stay valid UTF-8 even in a faulty record, so faults here come from values
            // alone. Equal keys overwrite each other, which can leave fewer members than were
            // drawn.
            for (std::size_t count = below(4); count > 0; --count)
                members.insert_or_assign(text(false), json(depth + 1));
            return members;
        }
        }
    }

    Inner inner() { return {.name = text(), .data = maybe(bytes()), .when = maybe(date())}; }

    Command command() {
        switch (below(3)) {
        case 0:
            return Off{};
        case 1:
            return Seek{.at = real(), .asked = date()};
        default:
            return Named{text()};
        }
    }

    Everything everything() {
        // Decided before anything else is drawn, because text, real, date and the choice of
        // enumerators all consult it. One record in four is faulty on average, and the flag stands
        // until the next call, which is what isFaulty reports.
        faulty_ = below(4) == 0;
        // Braces evaluate their parts from left to right, so the draws happen in the order
        // written. Level{7} is within reach only when the bound is 4, that is in a faulty record.
        // The members left out here are the collections filled below.
        Everything value{
            .text = text(),
            .note = maybe(text()),
            .flag = below(2) == 0,
            .count = integer(),
            .small = static_cast<std::int32_t>(random_()),
            .unsignedSmall = static_cast<std::uint16_t>(random_()),
            .real = real(),
            .maybeReal = maybe(real()),
            .bytes = bytes(),
            .moreBytes = maybe(bytes()),
            .tone = tone(),
            .maybeTone = maybe(tone()),
            .level = std::array{Level::one, Level::many, Level::below, Level{7}}[below(faulty_ ? 4 : 3)],
            .label = {text()},
            .command = command(),
            .maybeCommand = maybe(command()),
            .identifier = identifier(),
            .date = date(),
            .since1970 = date(),
            .inWholeSeconds = maybe(date()),
            .inMilliseconds = maybe(date()),
            .inner = inner(),
            .maybeInner = maybe(inner()),
            .nullable = maybe(text()),
            .lenient = maybe(integer()),
            .defaulted = below(2) == 0,
            .extra = json(),
            .maybeExtra = maybe(json()),
            .size = {integer(), integer()},
            .memo = maybe(Note{text()}),
        };
        // Up to three entries for each collection. Those with keys may end with fewer, as there
        // are few tones to draw and an entry with the same key is overwritten.
        for (std::size_t count = below(4); count > 0; --count) {
            value.reals.push_back(real());
            value.tags.insert(text());
            value.byLabel[{text()}] = {Level::one, Level::many};
            value.byName[text()] = inner();
            value.byTone[tone()] = integer();
            value.byIdentifier[identifier()] = below(2) == 0;
            value.inners.push_back(inner());
        }
        return value;
    }

    /// The text with one of the damages that a transfer or a hand could do.
    std::string damaged(std::string text) {
        static constexpr std::string_view strangers = "\"\\{}[]:,0-+.eE nultrf\x01\x80\xC3\xFF\x00";
        // A valid position in a text that is not empty. An empty text has no byte to change or
        // remove, so the switch then goes straight to the insertion, for which position 0 is
        // right.
        const std::size_t at = text.empty() ? 0 : below(text.size());
        switch (text.empty() ? 2 : below(6)) {
        case 0:
            text[at] = static_cast<char>(text[at] ^ (1 << below(8)));
            break;
        case 1:
            text[at] = strangers[below(strangers.size())];
            break;
        case 2:
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), strangers[below(strangers.size())]);
            break;
        case 3:
            text.erase(at, 1 + below(4));
            break;
        case 4:
            // Cuts off everything from the position on; as the position is below the size, at
            // least one byte goes.
            text.resize(at);
            break;
        default:
            // Repeats a stretch of up to eleven bytes from anywhere in the text, which can double
            // quotes, brackets or digits.
            text.insert(at, text.substr(below(text.size()), below(12)));
            break;
        }
        return text;
    }

    // The bound must not be 0. The remainder favours small results by a trifle, which does not
    // matter for bounds as small as these.
    std::size_t below(std::size_t bound) { return random_() % bound; }
    [[nodiscard]] bool isFaulty() const { return faulty_; }

private:
    Tone tone() { return std::array{Tone::low, Tone::high, Tone::slashed, Tone{9}}[below(faulty_ ? 4 : 3)]; }

    // The seed is fixed and the standard defines the engine's sequence, so each new Samples draws
    // the same numbers and a failure can be repeated.
    std::mt19937_64 random_{20260104};
    bool faulty_ = false;
};

// The kit's messages, as they cross the message port.

LyrewavePlayerState playerState(std::size_t artworkBytes) {
    LyrewavePlayerState state{.track = XPCTrack{.title = "Ça plane pour moi \"live\"",
                                                .artist = "Plastic Bertrand",
                                                .album = "AN1",
                                                .duration = 181.25,
                                                .isLoved = true,
                                                .motionArtworkLoopID = "loop/1"},
                              .playerState = XPCPlayerState::playing,
                              .playerType = XPCPlayerType::spotify,
                              .capabilities = XPCPlayerCapabilities::appleMusic,
                              .volume = 73,
                              .repeatMode = XPCRepeatMode::one,
                              .rating = 4,
                              .isDisliked = false,
                              .playerPosition = 61.5,
                              .timestamp = Date{1767225600}};
    if (artworkBytes > 0) {
        state.track->artworkData = Bytes(artworkBytes);
        // The multiplication comes before the shift, and the cast keeps bits 24 to 31 of the
        // product: index 0 gives 0, index 1 gives 158. The bytes look random yet are the same in
        // every run.
        for (std::size_t index = 0; index < artworkBytes; ++index)
            (*state.track->artworkData)[index] = static_cast<std::uint8_t>(index * 2654435761U >> 24);
    }
    return state;
}

/// Each message as it is written, read back as every type of the port: the texts that a reader meets.
std::vector<std::string> kitMessages() {
    const JsonEncoder& encoder = XPCCodableHelpers::encoder();
    std::vector<std::string> texts;
    // Only the text of the port's own encoder is kept for reading; the 64 others run just to
    // compare the two roads.
    const auto add = [&](const auto& value) {
        texts.push_back(expectSameWriting(value, encoder));
        for (const JsonEncoder& other : everyEncoder())
            expectSameWriting(value, other);
    };
    add(playerState(0));
    // The artwork is 3073 bytes, 1024 full groups of three and one byte over, so its Base64 text
    // has 4100 characters and ends in two padding signs.
    add(playerState(3 * 1024 + 1));
    add(LyrewavePlayerState::empty());
    add(LastFmPassthroughResponse::success("lfc_1_2", toBytes(R"({"artist":{"name":"Cher"}})"), "text/json"));
    add(LastFmPassthroughResponse{.requestId = "lfi_9", .errorCode = "timeout", .errorMessage = "too late"});
    // The last parameter puts a slash and U+2028 into a key, so the escaping of keys is covered as
    // well as that of values.
    add(LastFmCallRequest{.requestId = "lfc_abc_1",
                          .method = "artist.getInfo",
                          .params = {{"artist", "Cher"}, {"lang", "en"}, {"z/\u2028", "é"}}});
    add(LastFmXPCRequest{.method = LastFmXPCMethod::getUserInfo,
                         .requestId = "q1",
                         .params = std::map<std::string, std::string>{{"user", "rj"}}});
    add(HistoryXPCResponse::success("h1", toBytes("{\"totals\":[]}")));
    add(HistoryXPCResponse::failure("h2", HistoryQueryErrorCode::invalidQuery, "no such range"));
    // Three requests follow, each with another kind of query: one with four members set, one with
    // a single member, and one with none.
    add(HistoryXPCRequest{.requestId = "h3",
                          .query = HistoryQueryCase::Totals{{.from = Date{1.7e9},
                                                             .to = Date{1.8e9 + 0.5},
                                                             .groupBy = HistoryGrouping::overall,
                                                             .limit = 5}}});
    add(HistoryXPCRequest{.requestId = "h4", .query = HistoryQueryCase::Recent{{.before = Date{1.75e9}}}});
    add(HistoryXPCRequest{.requestId = "h5", .query = HistoryQueryCase::Info{}});
    add(LockScreenAddOnHello{.addOnVersion = "1.0.0", .macOSVersion = "26.0.0", .installID = "id"});
    add(LockScreenAddOnConfiguration{.isEnabled = true, .minimumAddOnVersion = "1.0.0"});
    return texts;
}

// Reads the text as each of eight types, though it was written as only one of them. The readings
// as a wrong type matter too: both roads have to fail, or succeed, in the same way.
void expectSameReadingAsEveryMessage(std::string_view text) {
    const JsonDecoder& decoder = XPCCodableHelpers::decoder();
    expectSameReading<LyrewavePlayerState>(text, decoder);
    expectSameReading<LastFmPassthroughResponse>(text, decoder);
    expectSameReading<LastFmCallRequest>(text, decoder);
    expectSameReading<LastFmXPCRequest>(text, decoder);
    expectSameReading<HistoryXPCResponse>(text, decoder);
    expectSameReading<HistoryXPCRequest>(text, decoder);
    expectSameReading<LockScreenAddOnHello>(text, decoder);
    expectSameReading<LockScreenAddOnConfiguration>(text, decoder);
}

// The tests pick from this array with below(4), which has to match its length.
const JsonDecoder decoders[] = {{.dates = DateForm::secondsSince2001},
                                {.dates = DateForm::secondsSince1970},
                                {.dates = DateForm::iso8601},
                                {.dates = DateForm::iso8601Milliseconds}};

TEST(DirectCoding, WritesWhatTheDocumentWritesUnderEveryOption) {
    Samples samples;
    const std::vector<JsonEncoder> encoders = everyEncoder();
    std::size_t failures = 0;
    // Ends after the first round with a failure, so one fault does not fill the log with repeats.
    for (int round = 0; round < 150 && !HasFailure(); ++round) {
        const Everything value = samples.everything();
        for (const JsonEncoder& encoder : encoders)
            failures += expectSameWriting(value, encoder).starts_with("error ");
    }
    // Both the texts and the faults were put to the test.
    EXPECT_GT(failures, 150 * encoders.size() / 20);
    // There are 150 * 64 = 9600 comparisons, of which more than 480 and fewer than 4800 must be
    // failures. Samples with hardly any faults, or with too many, would leave one side of the
    // coder barely tested.
    EXPECT_LT(failures, 150 * encoders.size() / 2);
}

TEST(DirectCoding, ReadsWhatTheDocumentReadsFromWrittenTextsAndTheirDamage) {
    Samples samples;
    for (int round = 0; round < 150 && !HasFailure(); ++round) {
        const Everything value = samples.everything();
        const JsonDecoder& decoder = decoders[samples.below(4)];
        // The encoder takes the date form of the decoder, so that the text can be read back with
        // it.
        JsonEncoder encoder{.dates = decoder.dates,
                            .layout = samples.below(2) == 0 ? JsonLayout::compact : JsonLayout::pretty,
                            .keys = samples.below(2) == 0 ? JsonKeyOrder::sorted : JsonKeyOrder::added,
                            .escapesSlashes = samples.below(2) == 0};
        // A record that cannot be written gives no text to read and is skipped. A faulty one may
        // still pass here and fail on reading, hence the condition on isFaulty below.
        const std::optional<Bytes> written = encoder.tryEncode(value);
        if (!written)
            continue;
        const std::string text(asText(*written));
        // Read with its own date form, a record that is not faulty comes back; with another, dates are of
        // the wrong type.
        const std::string read = expectSameReading<Everything>(text, decoder);
        if (!samples.isFaulty())
            EXPECT_THAT(read, testing::Not(testing::StartsWith("error ")));
        expectSameReading<Everything>(text, decoders[samples.below(4)]);
        // Each turn starts again from the written text, and about one in three damages it twice.
        for (int damage = 0; damage < 20; ++damage) {
            std::string damaged = samples.damaged(text);
            if (samples.below(3) == 0)
                damaged = samples.damaged(damaged);
            expectSameReading<Everything>(damaged, decoder);
        }
    }
}

TEST(DirectCoding, ReadsMalformedAndEdgeTextsAsTheDocumentDoes) {
    const std::string valid =
        std::string(asText(JsonEncoder().encode(Everything{.text = "t", .command = Seek{.at = 1}})));
    const std::string_view deep = "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[";
    const std::string tooDeep = std::string(deep) + std::string(deep) + "[" + std::string(129, ']');
    // The closing brackets tell the depths, 129 above and 127 here. Placed as a member of the
    // record, each gains the level of the record's own object.
    const std::string deepEnough = std::string(deep) + std::string(deep).substr(1) + std::string(127, ']');
    // After the valid members, so that of two members with one key these count.
    const auto with = [&](std::string_view members) {
        // Cuts off the closing brace, adds the members and closes again: for "text":7 the result
        // ends in ,"text":7}. The last value of a repeated key counts, so the added member
        // decides.
        return valid.substr(0, valid.size() - 1) + "," + std::string(members) + "}";
    };
    // No outcomes are listed, as the rule is agreement: both roads must give the same value or the
    // same error. The elements own their text, since many are built on the spot and one holds a
    // NUL byte.
    const std::string cases[] = {
        valid,
        // Members missing, null, repeated, unknown, or of another type.
        "{}",
        R"({"text":null})",
        with(R"("text":null)"),
        with(R"("text":7)"),
        with(R"("count":null)"),
        with(R"("maybeReal":null)"),
        with(R"("note":null,"note":"second")"),
        with(R"("note":"first","note":null)"),
        with(R"("nullable":null)"),
        with(R"("lenient":"not a number")"),
        with(R"("lenient":1.5,"lenient":2)"),
        with(R"("defaulted":null)"),
        with(R"("defaulted":1)"),
        with(R"("unknown":[1,{"deeper":null}])"),
        with(R"("extra":{"b":1,"a":[true,null,"\u00e9"],"b":2})"),
        with(R"("size":[1])"),
        with(R"("size":"wide")"),
        with(R"("memo":5)"),
        with(R"("\u0074ext":"escaped key")"),
        with(R"("te\u0078t":1)"),
        // Numbers at and beyond each type's edges.
        with(R"("count":9223372036854775807)"),
        with(R"("count":9223372036854775808)"),
        with(R"("count":-9223372036854775808)"),
        with(R"("count":-9223372036854775809)"),
        with(R"("count":18446744073709551616)"),
        with(R"("count":6.0)"),
        with(R"("count":6e2)"),
        with(R"("count":6.5)"),
        with(R"("count":1e400)"),
        with(R"("count":-0)"),
        with(R"("small":2147483648)"),
        with(R"("unsignedSmall":-1)"),
        with(R"("unsignedSmall":65536)"),
        with(R"("real":18446744073709551615)"),
        with(R"("real":-0.0)"),
        with(R"("real":1e-400)"),
        with(R"("real":"1")"),
        with(R"("reals":[1,2.5,-0,1e308])"),
        with(R"("reals":[1,"2"])"),
        with(R"("reals":{})"),
        with(R"("flag":"true")"),
        // Texts: escapes, UTF-8, Base64, enumerations, identifiers, dates.
        with(R"("text":"\ud83c\udfb5\/\b\f\n\r\t\"\\")"),
        with(R"("text":"\ud83c")"),
        with(R"("text":"\udfb5")"),
        with(R"("text":"\x41")"),
        with("\"text\":\"a\tb\""),
        with("\"text\":\"\xED\xA0\x80\""),
        with("\"text\":\"\xF4\x90\x80\x80\""),
        with("\"text\":\"\xC3\""),
        with(R"("bytes":"AQI=")"),
        with(R"("bytes":"AQI")"),
        with(R"("bytes":"AQJ=")"),
        with(R"("bytes":"A\/I=")"),
        with(R"("bytes":"A/I=")"),
        with(R"("bytes":"AQ I=")"),
        with(R"("bytes":"")"),
        with(R"("bytes":[1,2])"),
        with(R"("tone":"a/b")"),
        with(R"("tone":"a\/b")"),
        with(R"("tone":"none")"),
        with(R"("tone":1)"),
        with(R"("level":300)"),
        with(R"("level":7)"),
        with(R"("level":300.0)"),
        with(R"("level":"one")"),
        with(R"("label":"\u00e9")"),
        with(R"("identifier":"00000000-0000-0000-0000-00000000000G")"),
        with(R"("identifier":"0123456789abcdef0123456789ABCDEF")"),
        with(R"("identifier":"01234567-89ab-cdef-0123-456789ABCDEF")"),
        with(R"("date":"2001-01-01T00:00:00Z")"),
        with(R"("since1970":1e20)"),
        with(R"("inWholeSeconds":"2026-01-04T00:00:00Z")"),
        with(R"("inWholeSeconds":"2026-01-04T00:00:00.5Z")"),
        with(R"("inWholeSeconds":"2026-01-04T01:00:00+01:00")"),
        with(R"("inWholeSeconds":"2026-01-04T00:00:00\u005a")"),
        with(R"("inMilliseconds":"2026-01-04T00:00:00.123Z")"),
        with(R"("inMilliseconds":"2026-01-04T00:00:00Z")"),
        with(R"("inMilliseconds":1)"),
        // Collections and cases.
        with(R"("tags":["b","a","b"])"),
        with(R"("byLabel":{"b":[1],"a":[300,1],"b":[-2]})"),
        with(R"("byLabel":{"b":[7],"a":[8]})"),
        with(R"("byLabel":{"b":[7],"a":["x"]})"),
        with(R"("byName":{"x":{"name":"n"},"x":{"name":1}})"),
        with(R"("byName":{"\u0078":{},"x":{"name":"n"}})"),
        with(R"("byTone":{"high":1,"low":2,"a/b":3})"),
        with(R"("byTone":{"high":1,"middle":2})"),
        with(R"("byTone":{"high":"x","middle":2})"),
        with(R"("byTone":{"middle":"x"})"),
        with(R"("byIdentifier":{"00000000-0000-0000-0000-000000000001":true,"zz":false})"),
        with(R"("byIdentifier":[])"),
        with(R"("command":{"off":{}})"),
        with(R"("command":{"off":null})"),
        with(R"("command":{"off":{},"seek":{"at":1}})"),
        with(R"("command":{"off":{},"off":{}})"),
        with(R"("command":{"seek":{"at":1,"asked":"2026-01-04T00:00:00.000Z"}})"),
        with(R"("command":{"seek":{"at":1,"asked":"2026-01-04T00:00:00Z"}})"),
        with(R"("command":{"named":{"_0":"n"},"other":1})"),
        with(R"("command":{})"),
        with(R"("command":[])"),
        with(R"("inners":[{"name":"a"},{"name":1}])"),
        with(R"("inners":[{"name":"a"},null])"),
        with(R"("maybeInner":{"name":null})"),
        // Not JSON, or not of one document.
        "",
        " ",
        "null",
        "[]",
        "\"text\"",
        valid + " ",
        valid + "x",
        valid + valid,
        valid.substr(0, valid.size() - 1),
        valid.substr(0, valid.size() / 2),
        valid.substr(1),
        std::string(valid).insert(5, 1, '\0'),
        with(R"("unknown":)" + tooDeep),
        with(R"("unknown":)" + deepEnough),
        with(R"("extra":)" + deepEnough),
        with(R"("unknown":{"a":1,})"),
        with(R"("unknown":[1,])"),
        with(R"("unknown":01)"),
        with(R"("unknown":.5)"),
        with(R"("unknown":nul)"),
        with(R"("unknown":'a')"),
    };
    // Each text is read under all four date forms, so one date text can be right under one form
    // and an error under another.
    for (const std::string& text : cases)
        for (const JsonDecoder& decoder : decoders)
            expectSameReading<Everything>(text, decoder);
    // Agreement alone would also hold if both roads refused everything, so the unchanged text must
    // be read without an error.
    EXPECT_THAT(expectSameReading<Everything>(valid, {}), testing::Not(testing::StartsWith("error ")));
}

TEST(DirectCoding, CodesTheKitsMessagesAsTheDocumentDoes) {
    Samples samples;
    for (const std::string& text : kitMessages()) {
        // Covers failures from kitMessages too, which compares the writing of every message before
        // the first turn of the loop.
        if (HasFailure())
            break;
        expectSameReadingAsEveryMessage(text);
        for (int damage = 0; damage < 60; ++damage)
            expectSameReadingAsEveryMessage(samples.damaged(text));
    }
}

TEST(DirectCoding, FailsWhereTheDocumentFailsWithTheSameError) {
    using enum JsonError::Kind;
    const JsonEncoder encoder;
    // Building the table already runs both roads and compares them. The loop then checks the
    // result against a fixed text, as two roads with the same wrong error would otherwise go
    // unnoticed.
    const std::tuple<std::string, std::string> cases[] = {
        // The first fault in the order of the field list, though "alpha" is written first.
        {expectSameWriting(Backwards{.zeta = NAN, .alpha = "\xFF"}, encoder),
         "error dataCorrupted $.zeta: is not finite"},
        {expectSameWriting(Backwards{.alpha = "\xFF"}, encoder),
         "error dataCorrupted $.alpha: is not valid UTF-8"},
        // A fault that only the writing of a document finds has no path.
        {expectSameWriting(Everything{.memo = Note{"\xC0\x80"}}, encoder),
         "error dataCorrupted $: a string is not valid UTF-8"},
        {expectSameWriting(Everything{.extra = Json::Array{1, INFINITY}}, encoder),
         "error dataCorrupted $: a number is not finite"},
        {expectSameWriting(Everything{.real = NAN, .memo = Note{"\xC0\x80"}}, encoder),
         "error dataCorrupted $.real: is not finite"},
        {expectSameWriting(Everything{.inWholeSeconds = Date{1e12}}, {.dates = DateForm::iso8601}),
         "error dataCorrupted $.inWholeSeconds: is outside the years 0 to 9999"},
        {expectSameWriting(Everything{.byName = {{"\xFF", {}}}}, encoder),
         "error dataCorrupted $.byName.*: is not valid UTF-8"},
        {expectSameWriting(Everything{.inners = {{}, {.name = "\xFF"}}}, encoder),
         "error dataCorrupted $.inners[1].name: is not valid UTF-8"},
        // Of two fields with one key the first that is written counts.
        {expectSameWriting(Twice{.first = "one", .second = "two"}, encoder), R"({"a":"one","b":0})"},
        {expectSameWriting(Twice{.second = "two"}, encoder), R"({"a":"two","b":0})"},
        {expectSameWriting(Twice{.first = "one", .second = "\xFF"}, encoder),
         "error dataCorrupted $.a: is not valid UTF-8"},
        {expectSameWriting(Twice{.first = "one", .second = "two", .third = NAN}, encoder),
         "error dataCorrupted $.b: is not finite"},
    };
    for (const auto& [written, expected] : cases)
        EXPECT_EQ(written, expected);
    // Both fields read the key a, and writing the value back gives it once.
    EXPECT_EQ(expectSameReading<Twice>(R"({"a":"x","b":1})", {}), R"({"a":"x","b":1})");
}

} // namespace
} // namespace lyrewave::test
