/*
 * Runs ensureRegistered() against clients made of lambdas, so no real login item is touched. It
 * must register for notRegistered and notFound alone, and survive a registration that throws. The
 * log lines are compared whole, so a change of wording has to be made here as well.
 */
#include "AddOnKit/LoginItem/LoginItem.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(LoginItem, RegistersOnlyWhatIsNotThere) {
    struct Case {
        LoginItemStatus before;
        bool registers;
        std::vector<std::string> lines;
    };
    // An enabled item is passed over without a log line. LoginItemStatus{7} has no name of its
    // own: it must be logged by its number and not acted on.
    const Case cases[] = {
        {LoginItemStatus::enabled, false, {}},
        {LoginItemStatus::notRegistered,
         true,
         {"info pl.brindlemoss.Lyrewave.LockScreenAddOn app: login item: registered (now requiresApproval)"}},
        {LoginItemStatus::notFound,
         true,
         {"info pl.brindlemoss.Lyrewave.LockScreenAddOn app: login item: registered (now requiresApproval)"}},
        {LoginItemStatus::requiresApproval,
         false,
         {"default pl.brindlemoss.Lyrewave.LockScreenAddOn app: login item: awaiting approval in Login "
          "Items; "
          "leaving it alone"}},
        {LoginItemStatus{7},
         false,
         {"default pl.brindlemoss.Lyrewave.LockScreenAddOn app: login item: unknown status 7; leaving it "
          "alone"}},
    };
    for (const auto& [before, registers, lines] : cases) {
        // Lines left from the case before would otherwise be compared too.
        clearLog();
        // The lambdas share this variable by reference, so a status read after register_() is the
        // new one, and the log line shows whether it was read again.
        LoginItemStatus status = before;
        int registrations = 0;
        const LoginItemClient client{
            .status = [&] { return status; },
            .register_ =
                [&] {
                    ++registrations;
                    // The line shows the status after registering, which the user may hold back.
                    status = LoginItemStatus::requiresApproval;
                },
            .unregister = [] { FAIL(); },
        };
        LoginItem::ensureRegistered(client, {"pl.brindlemoss.Lyrewave.LockScreenAddOn", "app"});
        EXPECT_EQ(registrations, registers ? 1 : 0) << describe(before);
        EXPECT_EQ(logLines(), lines) << describe(before);
    }
}

TEST(LoginItem, LogsAFailedRegistrationAndGoesOn) {
    const LoginItemClient client{
        .status = [] { return LoginItemStatus::notRegistered; },
        .register_ = [] { throw std::runtime_error("The folder is read-only."); },
        .unregister = [] {},
    };
    // The exception has to end inside ensureRegistered(), since a throw that got out would fail
    // the test. Its what() text closes the single error line.
    LoginItem::ensureRegistered(client, {"Sub", "app"});
    EXPECT_THAT(logLines(),
                ElementsAre("error Sub app: login item: register() failed: The folder is read-only."));
}

} // namespace
} // namespace lyrewave::test
