/*
 * Checks the two ready-made clients that stand in for a live one. The placeholder logs each call
 * by name and either returns a fallback or throws, while the preview answers with empty results
 * and logs nothing.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzClient.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "Platform/Dependencies/Unimplemented.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

TEST(ListenBrainzClient, PlaceholdersReportThemselvesAndPreviewsAnswerQuietly) {
    const ListenBrainzClient placeholder = ListenBrainzClient::placeholder();
    EXPECT_EQ(await(placeholder.connection()), ListenBrainzConnection::signedOut());
    await(placeholder.signOut());
    EXPECT_TRUE(placeholder.isOAuthAvailable());
    // These calls have no fallback to return, so they throw after logging. The three above log as
    // well but still give a value.
    EXPECT_THROW((void)await(placeholder.signInWithMetaBrainz()), UnimplementedError);
    EXPECT_THROW((void)await(placeholder.listenCount()), UnimplementedError);
    for (const std::string_view name :
         {"connection", "signOut", "isOAuthAvailable", "signInWithMetaBrainz", "listenCount"})
        EXPECT_TRUE(logged("Unimplemented: 'ListenBrainzClient." + std::string(name) + "'")) << name;
    // Removes the placeholder's reports, which would otherwise fail the check at the end that the
    // preview logged nothing.
    clearLog();

    const ListenBrainzClient preview = ListenBrainzClient::preview();
    EXPECT_EQ(await(preview.connection()), ListenBrainzConnection::signedOut());
    // Signing in is the one preview call here that fails, and it does so with an ordinary sign-in
    // error instead of `UnimplementedError`.
    EXPECT_THROW((void)await(preview.signInWithUserToken("t")), ListenBrainzAuthError);
    await(preview.submitListens(ListenBrainzSubmissionType::single, {}));
    EXPECT_TRUE(await(preview.recentListens(5)).empty());
    EXPECT_EQ(await(preview.listenCount()), 0);
    EXPECT_TRUE(logLines().empty());
}

} // namespace
} // namespace lyrewave::test
