/*
 * Covers how a bundle's key is judged against the pinned one, how the trust store keeps pins and
 * signed marks, and how a bundle's stamp reflects its files. The in-memory and shared stores run
 * through the same checkRecords() sequence, and the tests that follow it build on the state it
 * leaves behind.
 */
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Package/WidgetBundleStamping.h"
#include "LyrewaveKit/Widget/Package/WidgetPinDecision.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace lyrewave::test {
namespace {

using Decision = WidgetPinDecision;

TEST(WidgetPinDecision, ComparesKeysAsExactText) {
    // An absent or empty presented key proceeds as unsigned even when a key is pinned. An empty
    // pinned key, however, is not the same as none: presenting "K" then needs a rotation.
    // RotationNeeded holds the pinned key first, then the presented one.
    const std::tuple<std::optional<std::string>, std::optional<std::string>, Decision> cases[] = {
        {std::nullopt, "K", {Decision::ProceedUnsigned{}}},
        {"", "K", {Decision::ProceedUnsigned{}}},
        {"K", std::nullopt, {Decision::PinAndProceed{"K"}}},
        {"K", "K", {Decision::Proceed{}}},
        {"k", "K", {Decision::RotationNeeded{"K", "k"}}},
        {"QUJD", "QUJD=", {Decision::RotationNeeded{"QUJD=", "QUJD"}}},
        {"K", "", {Decision::RotationNeeded{"", "K"}}},
    };
    for (const auto& [presented, pinned, expected] : cases)
        EXPECT_EQ(Decision::decide(presented, pinned), expected);
}

/// Both kinds of store keep the same records.
void checkRecords(const WidgetTrustStore& store) {
    // The store must hold nothing for "clock" at this point.
    EXPECT_EQ(store.pinnedKey("clock"), std::nullopt);
    store.pin("A", "clock");
    // Pinning an empty key changes nothing, so "A" survives, whereas the later "B" replaces it.
    store.pin("", "clock");
    EXPECT_EQ(store.pinnedKey("clock"), "A");
    store.pin("B", "clock");
    EXPECT_EQ(store.pinnedKey("clock"), "B");
    EXPECT_FALSE(store.wasSigned("clock"));
    store.markSigned("clock");
    store.markSigned("weather");
    store.markSigned("clock");
    EXPECT_TRUE(store.wasSigned("clock"));
}

TEST(WidgetTrustStore, KeepsPinsAndMarksInMemorySharedByCopies) {
    const WidgetTrustStore store = WidgetTrustStore::inMemory();
    checkRecords(store);
    const WidgetTrustStore copy = store;
    // The copy shares its records with the original, so a pin made through one is seen through the
    // other; a separately created store sees none of them.
    copy.pin("C", "weather");
    EXPECT_EQ(store.pinnedKey("weather"), "C");
    EXPECT_FALSE(WidgetTrustStore::inMemory().wasSigned("clock"));
}

TEST(WidgetTrustStore, KeepsPinsAndMarksInTheSharedSuite) {
    checkRecords(WidgetTrustStore::live());
    // Depends on the end state of checkRecords(): "clock" was marked twice but is listed once, and
    // its last pin was "B".
    EXPECT_EQ(SharedDefaults::shared().widgetSignedIds(), (std::vector<std::string>{"clock", "weather"}));
    EXPECT_EQ(SharedDefaults::shared().widgetAuthorKeys(),
              (std::map<std::string, std::string>{{"clock", "B"}}));
}

void touch(const Path& file, std::int64_t seconds, long nanoseconds) {
    // The first entry is the access time and the second the modification time. A failed ASSERT
    // leaves just this helper, not the calling test.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(WidgetBundleStamp, ChangesWithTheVisibleTopLevelFilesOnly) {
    const Path folder = scratchFolder() / "clock";
    EXPECT_EQ(takeWidgetBundleStamp(folder), WidgetBundleStamp());
    std::filesystem::create_directories(folder);
    EXPECT_EQ(takeWidgetBundleStamp(folder), WidgetBundleStamp());

    writeFile(folder / "index.html", "<p>");
    writeFile(folder / "b.js", "x");
    touch(folder / "index.html", 978'307'212, 250'000'000); // 12.25 s after 2001 began
    touch(folder / "b.js", 978'307'200 + 100'000, 0);
    const WidgetBundleStamp stamp = takeWidgetBundleStamp(folder);
    // Each entry reads name:size:seconds since 2001 began: "<p>" is 3 bytes, and 978307212.25 −
    // 978307200 gives 12.25. Entries are in name order, although index.html was written first.
    EXPECT_EQ(stamp.entries, (std::vector<std::string>{"b.js:1:100000.0", "index.html:3:12.25"}));

    writeFile(folder / ".hidden", "x");
    writeFile(folder / "assets/deep.png", "x");
    std::filesystem::create_symlink("index.html", folder / "link.html");
    // The new content is also 3 bytes long and the old time is put back afterwards, so the stamp
    // cannot tell the difference. Hidden files, nested files and links do not count either.
    writeFile(folder / "index.html", "<b>");
    touch(folder / "index.html", 978'307'212, 250'000'000);
    EXPECT_EQ(takeWidgetBundleStamp(folder), stamp);

    // One millisecond more is enough to change the stamp.
    touch(folder / "index.html", 978'307'212, 251'000'000);
    EXPECT_NE(takeWidgetBundleStamp(folder), stamp);
}

} // namespace
} // namespace lyrewave::test
