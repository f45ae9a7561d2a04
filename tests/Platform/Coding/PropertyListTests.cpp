#include "Platform/Coding/PropertyList.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace lyrewave::test {
namespace {

using Array = PropertyList::Array;
using Dictionary = PropertyList::Dictionary;

PropertyList parse(std::string_view xml) {
    return PropertyList::parse(asBytes(xml));
}

std::string wrapped(std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + std::string(body) +
           "</plist>";
}

TEST(PropertyList, KeepsEveryKindApartThroughItsXmlForm) {
    const PropertyList value = Dictionary{
        {"flag", true},
        {"count", -5},
        {"large", std::int64_t{1} << 62},
        {"whole", 2.0},
        {"fraction", 0.1},
        {"text", "a<&>é \"quoted\""},
        {"empty", ""},
        {"data", Bytes{0, 1, 0xFF}},
        {"noData", Bytes{}},
        {"date", Date::since2001(-100)},
        {"list", Array{1, "two", Array{}}},
        {"nested", Dictionary{{"inner", Dictionary{}}}},
    };
    const PropertyList back = PropertyList::parse(value.serialize());
    EXPECT_EQ(back, value);
    EXPECT_NE(back.getIf<Dictionary>()->at("whole").getIf<double>(), nullptr);
    EXPECT_EQ(back.getIf<Dictionary>()->at("whole").getIf<std::int64_t>(), nullptr);
    EXPECT_EQ(back.getIf<Dictionary>()->at("flag").getIf<std::int64_t>(), nullptr);
}

TEST(PropertyList, WritesDatesInWholeSecondsWithinItsRange) {
    const Date late = Date::since1970(3'000'000'000.75);
    EXPECT_EQ(PropertyList::parse(PropertyList(late).serialize()),
              PropertyList(Date::since1970(3'000'000'000)));
    EXPECT_THAT(asText(PropertyList(Date::since1970(0)).serialize()),
                testing::HasSubstr("<date>1970-01-01T00:00:00Z</date>"));
    for (const double beyond : {4'000'000'000.0, -1'200'000'000.0, double(NAN)})
        EXPECT_THROW((void)PropertyList(Date::since1970(beyond)).serialize(), PropertyListError) << beyond;
}

TEST(PropertyList, RefusesDamageRatherThanGuessing) {
    std::string deep;
    for (int level = 0; level < 200; ++level)
        deep += "<array>";
    for (int level = 0; level < 200; ++level)
        deep += "</array>";
    const std::string cases[] = {
        "",
        "not a property list",
        wrapped("<dict><key>a</key>"),
        wrapped("<string>\xFF</string>"),
        wrapped("<dict><key>\xC0\xAF</key><true/></dict>"),
        wrapped(deep),
    };
    for (const std::string& text : cases)
        EXPECT_THROW((void)parse(text), PropertyListError) << text;

    EXPECT_THROW((void)PropertyList("\xFF").serialize(), PropertyListError);
    EXPECT_THROW((void)PropertyList(std::string("a\0b", 3)).serialize(), PropertyListError);
}

TEST(PropertyList, ReadsWhatOthersWrite) {
    const PropertyList value =
        parse(wrapped("<dict><key>n</key><integer>-7</integer><key>b</key><false/>"
                      "<key>d</key><data>AAH/</data><key>r</key><real>1.5</real></dict>"));
    EXPECT_EQ(value, PropertyList(Dictionary{{"n", -7}, {"b", false}, {"d", Bytes{0, 1, 0xFF}}, {"r", 1.5}}));
}

TEST(PropertyList, ReadsNumbersAlikeWhateverTheLocale) {
    // A locale with a decimal comma, made here, as a fresh system may have none but C.
    const Path locales = scratchFolder() / "locales";
    std::filesystem::create_directories(locales);
    ChildProcess make({"localedef", "-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string()});
    ASSERT_EQ(make.wait(), 0) << make.errors();
    ::setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);

    const PropertyList value = Array{2.25, 1e300, -2.5e-7, 1'700'000'000.5};
    EXPECT_EQ(PropertyList::parse(value.serialize()), value);
    EXPECT_EQ(parse(wrapped("<real>0.5</real>")), PropertyList(0.5));
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace lyrewave::test
