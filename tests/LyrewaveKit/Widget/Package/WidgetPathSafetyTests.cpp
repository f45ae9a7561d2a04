/*
 * Three string-level path checks are run over tables of accepted and refused inputs: relative
 * paths inside a bundle, single folder names, and whether one path lies within another. Non-ASCII
 * cases are spelled as raw UTF-8 bytes, so the result does not depend on the source encoding.
 */
#include "LyrewaveKit/Widget/Package/WidgetPathSafety.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

TEST(WidgetPathSafety, AcceptsRelativePathsWithoutTwoDotsOrControls) {
    // Two dots in a row are refused wherever they stand, even in "notes..txt", which climbs
    // nowhere. A backslash is refused at the start but accepted further in.
    const std::pair<std::string_view, bool> cases[] = {
        {"index.html", true},
        {"assets/app.js", true},
        {"./page.html", true},
        {"a\\b", true},
        {"~x", true},
        {"100% sure.html", true},
        {"\xC2\x85.html", true}, // U+0085 is no control character here
        {"", false},
        {"/index.html", false},
        {"\\index.html", false},
        {"../index.html", false},
        {"assets/../index.html", false},
        {"notes..txt", false},
        {"a\tb", false},
        {"a\x7F", false},
    };
    for (const auto& [path, safe] : cases)
        EXPECT_EQ(WidgetPathSafety::isSafeRelativePath(path), safe) << path;
}

TEST(WidgetPathSafety, AcceptsNamesThatNeitherHideNorClimb) {
    // Spaces matter at the ends but not in the middle, and the no-break and ideographic spaces
    // count like the plain one. Unlike a relative path, a name may hold no separator.
    const std::pair<std::string_view, bool> cases[] = {
        {"clock", true},
        {"my.widget", true},
        {"z\xC3\xA9gar", true},
        {"a b", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        // A dot with a combining acute is one character that is not ".", but the folder would still be
        // hidden from every scan.
        {".\xCC\x81hidden", false},
        {"widget.", false},
        {" widget", false},
        {"widget ", false},
        {"widget\xC2\xA0", false},
        {"\xE3\x80\x80widget", false},
        {"a/b", false},
        {"a\\b", false},
        {"a..b", false},
        {"a\nb", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(WidgetPathSafety::isSafePathComponent(name), safe) << name;
}

TEST(WidgetPathSafety, ComparesStandardisedPathsByTheirBytes) {
    // The folder counts as inside itself. Dots are resolved before comparing, so "x/../y" stays
    // inside and "../Other" does not, and "/A/WidgetsOld/x" shows that a shared prefix must end at
    // a separator.
    const Path widgets = "/A/Widgets";
    const std::pair<Path, bool> cases[] = {
        {"/A/Widgets", true},
        {"/A/Widgets/", true},
        {"/A/Widgets/x", true},
        {"/A/Widgets/x/../y", true},
        {"/A/Widgets/../Other", false},
        {"/A/WidgetsOld/x", false},
        {"/a/widgets/x", false},
        // The same letters in another normal form name another folder on Linux.
        {"/A/Widge\xCC\x81ts/x", false},
    };
    for (const auto& [candidate, inside] : cases)
        EXPECT_EQ(WidgetPathSafety::isInside(candidate, widgets), inside) << candidate;
    // The root already ends in a slash; adding another before a prefix comparison would give "//",
    // which "/x" does not start with.
    EXPECT_TRUE(WidgetPathSafety::isInside("/x", "/"));
}

} // namespace
} // namespace lyrewave::test
