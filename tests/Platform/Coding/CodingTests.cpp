/*
 * Checks coding at three depths: Base64 text, JSON documents, and typed values. The small types
 * describe themselves once, records through codingFields and enumerations through casesOf, and
 * that one description drives both writing and reading. The helper encoded turns a thrown error
 * into its message and decoded turns it into an empty optional, so typed tests can compare plain
 * values. Tests of documents call Json::parse and serialize directly. The tests share no state and
 * can run in any order; their tables pair an input with its exact result.
 */
#include "Platform/Coding/Base64.h"
#include "Platform/Coding/Coding.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

enum class Mood { calm, wild };
constexpr auto casesOf(Mood) {
    // The written text comes from this table, not from the enumerator's name: Mood::wild becomes
    // "none" in the JSON, and a text that is not listed is refused.
    return namedCases<Mood>({{Mood::calm, "calm"}, {Mood::wild, "none"}});
}

enum class Stars { one = 1, five = 5 };
constexpr auto casesOf(Stars) {
    // A list without names makes the cases code as their numbers, so Stars::five is written as 5,
    // and 2 is refused because no case has it.
    return std::array{Stars::one, Stars::five};
}

struct Tag {
    std::string rawValue;
    auto operator<=>(const Tag&) const = default;
};

struct Song {
    std::string title;
    std::optional<double> length;
    std::optional<Bytes> cover;
    std::optional<Mood> mood;
    std::optional<Date> heard;
    std::optional<std::string> note;
    std::optional<std::string> album;
    bool isLoud = true;
    std::map<Tag, std::vector<Stars>> ratings;

    // How a field is listed decides what happens when it is absent, null or mistyped. A plain
    // optional is left out when empty and reads null as empty. The lenient form also turns a value
    // of the wrong type into empty, nullable writes an empty value as null, and orDefault keeps
    // the initial value when the key is absent or null but still refuses a wrong type.
    static void codingFields(auto& field, auto& self) {
        field("title", self.title);
        field("length", self.length);
        field("cover", self.cover);
        field("mood", self.mood);
        field("heard", self.heard, DateForm::secondsSince1970);
        field.lenient("note", self.note);
        field.nullable("album", self.album);
        field.orDefault("isLoud", self.isLoud);
        field.orDefault("ratings", self.ratings);
    }
    bool operator==(const Song&) const = default;
};

struct Stop {
    static constexpr std::string_view caseName = "stop";
    static void codingFields(auto&, auto&) {}
    bool operator==(const Stop&) const = default;
};

struct Seek {
    static constexpr std::string_view caseName = "seek";
    int position = 0;
    static void codingFields(auto& field, auto& self) { field("_0", self.position); }
    bool operator==(const Seek&) const = default;
};

// The inherited constructors let a Stop or a Seek become a Command; the caseName of the held
// alternative is the key it is written under.
struct Command : std::variant<Stop, Seek> {
    using variant::variant;
};

// Gives the error's message in place of the text, so one comparison covers success and failure.
std::string encoded(const auto& value, JsonEncoder encoder = {}) {
    try {
        return std::string(asText(encoder.encode(value)));
    } catch (const JsonError& error) {
        return error.what();
    }
}

template <class T>
std::optional<T> decoded(std::string_view text, JsonDecoder decoder = {}) {
    return decoder.tryDecode<T>(asBytes(text));
}

TEST(Coding, DrivesBothDirectionsFromOneFieldList) {
    // The title mixes what must be escaped (quotes, a newline, the byte 0x01) with what stays as
    // it is (a slash, an accented letter). The empty note is absent from the text, while the empty
    // album shows up as null.
    const Song song{.title = "a/\"é\"\n\x01",
                    .length = 100000.0,
                    .cover = Bytes{1, 2},
                    .mood = Mood::wild,
                    .heard = Date{1.5},
                    .ratings = {{Tag{"live"}, {Stars::five}}}};
    const std::string text = R"({"album":null,"cover":"AQI=","heard":1.5,"isLoud":true,"length":100000,)"
                             R"("mood":"none","ratings":{"live":[5]},"title":"a/\"é\"\n\u0001"})";
    EXPECT_EQ(encoded(song), text);
    EXPECT_EQ(decoded<Song>(text), song);
    // Only the title is required. The nulls leave length empty and isLoud at its default, the
    // mistyped note is dropped and the unknown key is skipped.
    EXPECT_EQ(decoded<Song>(R"({"title":"","length":null,"isLoud":null,"note":3,"unknown":[]})"), Song{});
}

TEST(Coding, NamesThePathOfAFaultAndNeverQuotesTheInput) {
    // Byte positions count from 1: in {"title":secret} nine bytes come before the s, so the fault
    // is at byte 10. A map's key appears in the path as *, since it too is input. The inputs are
    // std::string, which keeps the NUL byte in the middle of one of them.
    const std::pair<std::string, std::string_view> cases[] = {
        {R"([])", "$: expected an object"},
        {R"({"title":null})", "$.title: is missing"},
        {R"({"title":"","mood":"secret"})", "$.mood: is none of the known cases"},
        {R"({"title":"","cover":"secret"})", "$.cover: expected Base64"},
        {R"({"title":"","isLoud":1})", "$.isLoud: expected true or false"},
        {R"({"title":"","ratings":{"secret":[1,2]}})", "$.ratings.*[1]: is none of the known cases"},
        {R"({"title":secret})", "$: not valid JSON at byte 10"},
        {"{\"title\":\"\xff\"}", "$: not valid JSON at byte 11"},
        {std::string(R"({"title":""})") + '\0' + "secret", "$: not valid JSON: holds a NUL byte"},
        {std::string(100'000, '['), "$: nested too deeply"},
    };
    for (const auto& [text, description] : cases)
        EXPECT_THAT([&] { return JsonDecoder().decode<Song>(asBytes(text)); },
                    testing::ThrowsMessage<JsonError>(testing::StrEq(description)));

    EXPECT_EQ(encoded(Song{.length = NAN}), "$.length: is not finite");
    EXPECT_EQ(encoded(Song{.title = "\xC0\x80"}), "$.title: is not valid UTF-8");
    EXPECT_THROW(std::ignore = Json(INFINITY).serialize(), JsonError);
}

TEST(Json, ReadsExactlyTheGrammarOfTheStandard) {
    // An empty optional marks a text that must be refused. Among the accepted ones, 1 becomes a
    // 64-bit integer while -0.5e1 becomes the double -5.0, an escaped surrogate pair joins into
    // one character, and the last value of a repeated key wins. 1e400 is refused because it
    // overflows a double.
    const std::pair<std::string_view, std::optional<Json>> cases[] = {
        {R"( {"a" : [1, -0.5e1, true, null]} )",
         Json(Json::Object{{"a", Json::Array{std::int64_t{1}, -5.0, true, nullptr}}})},
        {R"("\u00e9\ud83c\udfb5\/\t")", Json("\u00e9\U0001F3B5/\t")},
        {R"({"a":1,"a":2})", Json(Json::Object{{"a", std::int64_t{2}}})},
        {"9223372036854775808", Json::largeWhole(9223372036854775808U)},
        {"18446744073709551616", Json(18446744073709551616.0)},
        {"[]", Json(Json::Array{})},
        {"", {}},
        {"01", {}},
        {"1.", {}},
        {".5", {}},
        {"+1", {}},
        {"1e", {}},
        {"1e400", {}},
        {"[1,]", {}},
        {R"({"a":1,})", {}},
        {"[1] [2]", {}},
        {"nul", {}},
        {"'a'", {}},
        {R"("\ud83c")", {}},
        {R"("\udfb5")", {}},
        {R"("\x41")", {}},
        {"\"a\tb\"", {}},
        {"\"\xed\xa0\x80\"", {}},
        {R"("unterminated)", {}},
    };
    for (const auto& [text, expected] : cases) {
        if (expected)
            EXPECT_EQ(Json::parse(asBytes(text)), *expected) << text;
        else
            EXPECT_THROW(std::ignore = Json::parse(asBytes(text)), JsonError) << text;
    }
}

TEST(Json, KeepsWholeNumbersBeyondTheSignedRangeExactlyAndReadsThemAsDoublesToo) {
    // Exact storage applies from 2^63 to 2^64 - 1 and only to plain digits. Numbers outside that
    // range, or written with an exponent, still parse but give no exact value.
    const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
        {"9223372036854775807", std::nullopt}, // a std::int64_t
        {"9223372036854775808", 9223372036854775808U}, {"18446744073709551615", 18446744073709551615U},
        {"18446744073709551616", std::nullopt},        {"1.8446744073709551615e19", std::nullopt},
        {"-9223372036854775809", std::nullopt},
    };
    for (const auto& [text, exact] : cases) {
        const Json json = Json::parse(asBytes(text));
        EXPECT_EQ(json.exactLargeWhole(), exact) << text;
        if (exact) {
            EXPECT_EQ(*json.getIf<double>(), static_cast<double>(*exact)) << text;
            const Bytes written = json.serialize();
            EXPECT_EQ(std::string(written.begin(), written.end()), text);
        }
    }
    // As doubles both numbers would round to 2^64 and look equal, so this shows that the exact
    // value takes part in equality.
    EXPECT_NE(Json::parse(asBytes("18446744073709551615")), Json::parse(asBytes("18446744073709551616")));
    EXPECT_EQ(decoded<double>("18446744073709551615"), 18446744073709551615.0);
}

TEST(Coding, TakesOnlyWholeNumbersInRangeAsIntegers) {
    // What counts is the value, not the spelling: 6.0 and 6e2 are whole and pass, 6.5 does not.
    // Text and true are not converted. The last four rows stand on and just past the two edges of
    // the 64-bit range.
    const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
        {"6", 6},
        {"6.0", 6},
        {"6e2", 600},
        {"6.5", {}},
        {"true", {}},
        {R"("6")", {}},
        {"1e999", {}},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", {}},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", {}},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(decoded<std::int64_t>(text), number) << text;
    EXPECT_EQ(decoded<std::int32_t>("2147483648"), std::nullopt);
}

TEST(Coding, WritesAndReadsEachDateForm) {
    const Date date{978'307'201.25};
    // The third column is what reading gives back. As 2001 began 978307200 seconds after 1970 did,
    // the same moment is 1.25 in the first form. The ISO form in whole seconds loses the fraction,
    // so its date comes back a quarter of a second earlier.
    const std::tuple<DateForm, std::string_view, Date> cases[] = {
        {DateForm::secondsSince2001, "1.25", date},
        {DateForm::secondsSince1970, "978307201.25", date},
        {DateForm::iso8601, R"("2001-01-01T00:00:01Z")", date - 0.25},
        {DateForm::iso8601Milliseconds, R"("2001-01-01T00:00:01.250Z")", date},
    };
    for (const auto& [form, text, readBack] : cases) {
        EXPECT_EQ(encoded(date, {.dates = form}), text);
        EXPECT_EQ(decoded<Date>(text, {.dates = form}), readBack);
    }
}

TEST(Coding, CodesACaseWithAPayloadAsItsOnlyKey) {
    EXPECT_EQ(encoded(Command(Stop{})), R"({"stop":{}})");
    EXPECT_EQ(encoded(Command(Seek{3})), R"({"seek":{"_0":3}})");
    EXPECT_EQ(decoded<Command>(R"({"seek":{"_0":3},"other":1})"), Command(Seek{3}));
    // In turn: no case, two cases, a payload without its member, and a payload that is no object.
    for (const auto* text : {"{}", R"({"stop":{},"seek":{"_0":3}})", R"({"seek":{}})", R"({"stop":1})"})
        EXPECT_EQ(decoded<Command>(text), std::nullopt) << text;
}

TEST(Json, IndentsPrettyOutput) {
    // The repeated key a ends with its last value, the empty array. Empty arrays and objects stay
    // on one line even in the pretty layout.
    const Json json = Json::parse(asBytes(R"({"b":[1,{}],"a":0,"a":[]})"));
    EXPECT_EQ(asText(json.serialize(JsonLayout::pretty)),
              "{\n  \"a\": [],\n  \"b\": [\n    1,\n    {}\n  ]\n}");
}

TEST(Coding, WritesFieldsInTheOrderOfTheirListWhenAsked) {
    const Song song{.title = "t", .length = 2.5, .mood = Mood::calm};
    EXPECT_EQ(encoded(song, {.keys = JsonKeyOrder::added}),
              R"({"title":"t","length":2.5,"mood":"calm","album":null,"isLoud":true,"ratings":{}})");
    EXPECT_EQ(encoded(Command(Seek{3}), {.keys = JsonKeyOrder::added}), R"({"seek":{"_0":3}})");

    // A parsed document keeps its own order; a repeated key keeps its first place and its last value.
    Json json = Json::parse(asBytes(R"({"z":1,"a":{"y":2,"b":3},"z":4})"));
    // A key that is new to the object goes to the end of the added order, hence m is last below.
    json.getIf<Json::Object>()->insert_or_assign("m", 5);
    EXPECT_EQ(asText(json.serialize({.keys = JsonKeyOrder::added})), R"({"z":4,"a":{"y":2,"b":3},"m":5})");
    EXPECT_EQ(asText(json.serialize()), R"({"a":{"b":3,"y":2},"m":5,"z":4})");
    // Order is how a document is written, not what it says.
    EXPECT_EQ(json, Json::parse(asBytes(R"({"m":5,"a":{"b":3,"y":2},"z":4})")));
}

TEST(Json, EscapesWhatAScriptLiteralCannotHoldOnlyWhenAsked) {
    // The bytes E2 80 A7 are U+2027, which shares its first two bytes with the separators U+2028
    // and U+2029. It must come through unescaped, so an escaper has to check the third byte as
    // well.
    const std::string text = "</script>\u2028\u2029\"\\\n\xE2\x80\xA7é🎵";
    const JsonStyle scriptLiteral{.escapesSlashes = true, .escapesLineSeparators = true};
    const std::tuple<JsonStyle, std::string_view> cases[] = {
        {{}, "[\"</script>\u2028\u2029\\\"\\\\\\n\xE2\x80\xA7é🎵\"]"},
        {{.escapesSlashes = true}, "[\"<\\/script>\u2028\u2029\\\"\\\\\\n\xE2\x80\xA7é🎵\"]"},
        {scriptLiteral, R"(["<\/script>\u2028\u2029\"\\\n)"
                        "\xE2\x80\xA7é🎵\"]"},
    };
    for (const auto& [style, expected] : cases) {
        const Bytes written = Json(Json::Array{text}).serialize(style);
        EXPECT_EQ(asText(written), expected);
        EXPECT_EQ(Json::parse(written), Json(Json::Array{text}));
    }
    EXPECT_EQ(encoded(Song{.title = "a/b"}, {.escapesSlashes = true}),
              R"({"album":null,"isLoud":true,"ratings":{},"title":"a\/b"})");
}

TEST(Coding, TellsAMissingMemberFromANullAndFromAMistypedOne) {
    using enum JsonError::Kind;
    // A missing key and a null share one message and differ only in kind. A number that does not
    // fit, such as 1.5 for an integer, counts as corrupted data, while a string in its place is a
    // type mismatch.
    const std::tuple<std::string_view, JsonError::Kind, std::string_view> cases[] = {
        {R"({})", keyNotFound, "$.title: is missing"},
        {R"({"title":null})", valueNotFound, "$.title: is missing"},
        {R"({"title":7})", typeMismatch, "$.title: expected a string"},
        {R"({"title":"","ratings":{"live":[1.5]}})", dataCorrupted, "$.ratings.*[0]: expected an integer"},
        {R"({"title":"","ratings":{"live":["1"]}})", typeMismatch, "$.ratings.*[0]: expected an integer"},
        {R"({"title":"","mood":"secret"})", dataCorrupted, "$.mood: is none of the known cases"},
        {R"({"title":"","cover":"secret"})", dataCorrupted, "$.cover: expected Base64"},
        {R"({"title":)", dataCorrupted, "$: not valid JSON at byte 10"},
    };
    for (const auto& [text, kind, description] : cases) {
        try {
            std::ignore = JsonDecoder().decode<Song>(asBytes(text));
            ADD_FAILURE() << text;
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), kind) << text;
            EXPECT_STREQ(error.what(), description.data()) << text;
        }
    }
    try {
        std::ignore = JsonDecoder().decode<Command>(asBytes(R"({"stop":{},"seek":{}})"));
        ADD_FAILURE();
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), typeMismatch);
    }
}

TEST(Base64, RoundTripsAndRefusesAnythingButTheStandardForm) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xfe!", "+//+IQ=="}};
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(Base64::encode(asBytes(plain)), text);
        EXPECT_EQ(Base64::decode(text), toBytes(plain));
    }
    // Padding that is missing, excessive or in the middle is refused, as are line breaks and the
    // URL alphabet with - and _.
    for (const auto* text : {"Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm9\n", "Z=8=", "-__-"})
        EXPECT_EQ(Base64::decode(text), std::nullopt) << text;
}

// In QQ== the second Q is 010000: its first two bits finish the byte 01000001, an A, and the last
// four are unused zeros. R is 010001, so QR== leaves a 1 among them and is refused.
TEST(Base64, RefusesALastGroupWithBitsBeyondTheData) {
    // Each pair differs only in the bits that the padding leaves unused.
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {"QQ==", "A"},        {"QR==", {}},     {"QX==", {}},         {"QB==", {}},
        {"QUE=", "AA"},       {"QUF=", {}},     {"QUG=", {}},         {"QUH=", {}},
        {"Zm9vQQ==", "fooA"}, {"Zm9vQR==", {}}, {"//8=", "\xff\xff"}, {"//9=", {}},
    };
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(Base64::decode(text), plain ? std::optional(toBytes(*plain)) : std::nullopt) << text;
}

} // namespace
} // namespace lyrewave::test
