/*
 * Logs one line at each level and compares the rendered lines: plain texts are hidden unless
 * marked public, numbers are shown unless marked private.
 */
#include "Platform/Log/Logger.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

TEST(Logger, ShowsNumbersAndErrorsButOnlyPublicTexts) {
    constexpr Logger log("Sub", "cat");
    const std::string title = "title";
    log.debug("%s, %{private}s, %{public}s", title, title, title);
    log.info("%d %ld %llu %{bool}d %{private}d, 100%%", -1, 2L, UINT64_MAX, true, 5);
    log.notice("%fs %.1f", 1.5, 0.26);
    log.error("failed: %s", std::runtime_error("no room"));
    // The line break is escaped so that one message stays one line, and the "%s" within the
    // argument is text, not another conversion.
    log.fault("%{public}s", "one\nline %s");

    EXPECT_THAT(logLines(),
                testing::ElementsAre("debug Sub cat: <private>, <private>, title",
                                     "info Sub cat: -1 2 18446744073709551615 true <private>, 100%",
                                     "default Sub cat: 1.500000s 0.3", "error Sub cat: failed: no room",
                                     R"(fault Sub cat: one\x0aline %s)"));
}

} // namespace
} // namespace lyrewave::test
