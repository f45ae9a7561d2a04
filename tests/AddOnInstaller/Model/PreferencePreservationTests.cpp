/*
 * Verifies that clearing the removal flags can be undone without a trace. The preservation code
 * gets a read and a write function over an in-memory map; it clears the flags at once and returns
 * a function that puts the earlier values back.
 */
#include "AddOnInstaller/Model/InstallerPreferencePreservation.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using Stored = std::map<std::string, PropertyList, std::less<>>;

TEST(InstallerPreferencePreservation, ClearsBothFlagsAndPutsBackExactlyWhatWasThere) {
    // Absent flags must be absent again afterwards, not stored as false, and unrelated keys must
    // stay as they are.
    const Stored cases[] = {
        {{"removalPending", true}, {"removalBundleIdentity", "64769:1234:1700000000"}},
        {},
        {{"removalPending", true}},
        // A value of an unexpected kind comes back as it was.
        {{"removalPending", std::int64_t{1}}, {"other", "untouched"}},
    };
    for (const Stored& before : cases) {
        Stored stored = before;
        std::vector<std::string> domains;
        const auto read = [&](std::string_view domain, std::string_view key) -> std::optional<PropertyList> {
            // Reads and writes both note their domain, so the last check covers every access.
            domains.emplace_back(domain);
            const auto found = stored.find(key);
            return found == stored.end() ? std::nullopt : std::optional(found->second);
        };
        // No value means removal of the key, which is how an absent flag is restored.
        const auto write = [&](std::string_view domain, std::string_view key,
                               const std::optional<PropertyList>& value) {
            domains.emplace_back(domain);
            if (value)
                stored.insert_or_assign(std::string(key), *value);
            else
                stored.erase(std::string(key));
        };

        const auto restore = InstallerPreferencePreservation::prepare(read, write);
        // Checked before `restore()` runs, as the final comparison alone would also pass if
        // nothing had ever been cleared.
        EXPECT_FALSE(stored.contains("removalPending"));
        EXPECT_FALSE(stored.contains("removalBundleIdentity"));
        restore();
        EXPECT_EQ(stored, before);
        EXPECT_THAT(domains, testing::Each("pl.brindlemoss.Lyrewave.LockScreenAddOn"));
    }
}

} // namespace
} // namespace lyrewave::test
