/*
 * Drives the model-based title cleaner against a scripted model and a clock that moves only when
 * told, so that answers, failures, time-outs and cancellation happen at exact moments. A test may
 * first put in a model with another script, then starts a cleaning and drains the main queue or
 * advances the clock. It then compares the result with the requests the model recorded and the
 * lines that were logged. The model and the cleaner share the one clock, which is what lets an
 * answer's delay race the time limit.
 */
#include "LyrewaveKit/TitleCleaner/FoundationModelTitleCleaner.h"
#include "LyrewaveKit/TitleCleaner/GeneratedCleanTitle.h"
#include "Platform/Async/ManualClock.h"
#include "ScriptedLanguageModel.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using Model = ScriptedLanguageModel;

constexpr std::string_view timedOutLine =
    "error LyrewaveKit FoundationModelTitleCleaner: Model title cleaning timed out";
// Ends at the colon, since the error's own text that follows is redacted in the log.
constexpr std::string_view failedLine =
    "error LyrewaveKit FoundationModelTitleCleaner: Model title cleaning failed: ";
constexpr std::string_view rejectedLine =
    "error LyrewaveKit FoundationModelTitleCleaner: Model output failed validation for title '<private>'";
// Logged at debug level, unlike the other three: a missing model is an expected state with a
// fallback, not an error.
constexpr std::string_view unavailableLine =
    "debug LyrewaveKit FoundationModelTitleCleaner: Foundation model unavailable, falling back to regex";

// Typed out anew, so that a change to the instructions shows here.
constexpr std::string_view expectedInstructions =
    R"text(You clean music track titles before they are scrobbled to Last.fm.
Remove extra release tags appended to the title, such as: (Live ...), [Demo], <demo>, (Remastered 2011), (Deluxe Edition), (Acoustic), (b-side), - Single Version.
Never remove text that is part of the song's actual name.
Only remove text — never add, reorder, translate, or rewrite anything.
If there is no tag, or you are unsure, return the title unchanged.

Examples:
"Afterlife (Live)" -> "Afterlife"
"As the Worm Turns [Live]" -> "As the Worm Turns"
"Blue Christmas (BBC Going Live On Radio 1 Christmas Extravaganza, 23 December 1990)" -> "Blue Christmas"
"One (Metallica cover)(live at Universal Studios, Universal City, CA)" -> "One (Metallica cover)"
"Smells Like Teen Spirit - Remastered 2021" -> "Smells Like Teen Spirit"
"Time of Your Life <demo>" -> "Time of Your Life"
"Get Up (2013 Mix)" -> "Get Up"
"Everybody Hurts (Alex Marsh Mix)" -> "Everybody Hurts"
"Heart-Shaped Box (Original Jordan Vale 1993 Mix)" -> "Heart-Shaped Box"
"Dive (Live at Pine Street Theatre)" -> "Dive"
"Pennyroyal Tea (Rehearsal Version)" -> "Pennyroyal Tea"
"Sliver (DEMO Version)" -> "Sliver"
"Come as You Are (LP Version)" -> "Come as You Are"
"Aneurysm (Bonus Track)" -> "Aneurysm"
"Losing My Religion (Remastered)" -> "Losing My Religion"
"Man on the Moon (Remaster 2023)" -> "Man on the Moon"
"All Apologies [Live]" -> "All Apologies"
"Dumb [Mixed]" -> "Dumb"
"The Man Who Sold the World [MTV Unplugged]" -> "The Man Who Sold the World"
"(I Can't Get No) Satisfaction" -> "(I Can't Get No) Satisfaction"
"Live and Let Die" -> "Live and Let Die")text";

/// The position of the first log line that begins with the text.
std::ptrdiff_t lineIndex(std::string_view text) {
    // One local copy serves both the search and the subtraction, as the two iterators must belong
    // to the same container. A text that isn't found gives the number of lines, which is larger
    // than every real position.
    const auto lines = logLines();
    return std::ranges::find_if(lines, [&](const std::string& line) { return line.starts_with(text); }) -
           lines.begin();
}

// Holds the clock and the model for one test. Each test gets a fresh fixture, so recorded requests
// and pending sleepers don't leak from one test into the next.
class FoundationModelTitleCleanerTest : public testing::Test {
protected:
    // The lambda holds the title by value but reaches the model through the fixture, so it uses
    // the model in place when it runs, not when it was spawned. Call script() before start().
    TaskHandle<std::optional<std::string>> start(std::string title) {
        return spawn(mainExecutor(),
                     [this, title]() { return FoundationModelTitleCleaner::clean(title, model, clock); });
    }

    // For scripts that need no time to pass: it drains the queue without touching the clock, and
    // the check fails if the cleaning is still waiting for something.
    std::optional<std::string> cleanAtOnce(std::string title) {
        const auto cleaning = start(std::move(title));
        MainQueue::drain();
        EXPECT_TRUE(cleaning.isFinished());
        return await(cleaning);
    }

    // Replaces the model rather than changing it, so the recorded requests and the count of ended
    // ones start over.
    void script(Model::Script next) { model = std::make_shared<Model>(clock, std::move(next)); }

    // Must stay declared ahead of the model, whose initializer uses it; members are initialized in
    // the order of their declaration.
    ManualClock clock;
    std::shared_ptr<Model> model = std::make_shared<Model>(clock, Model::Answer{"Afterlife"});
};

TEST_F(FoundationModelTitleCleanerTest, SendsTheInstructionsTheTitleAndTheSchemaWithGreedySampling) {
    EXPECT_EQ(cleanAtOnce("Afterlife (Live)"), "Afterlife");
    ASSERT_EQ(model->requests.size(), 1U);
    const Model::Request& request = model->requests.front();
    EXPECT_EQ(request.tools, std::vector<std::string>{});
    EXPECT_EQ(request.instructions, expectedInstructions);
    // 28 lines joined by 27 breaks: five rules, a blank line, the heading and 21 examples. There
    // is no break at the end.
    EXPECT_EQ(std::ranges::count(request.instructions, '\n'), 27);
    EXPECT_EQ(request.prompt, "Clean this track title: Afterlife (Live)");
    EXPECT_TRUE(request.includesSchemaInPrompt);
    EXPECT_EQ(request.options, (GenerationOptions{.sampling = GenerationOptions::SamplingMode::greedy}));
    EXPECT_EQ(request.schema, GeneratedCleanTitle::generationSchema());
    EXPECT_EQ(request.schema.type, "GeneratedCleanTitle");
    EXPECT_FALSE(request.schema.description);
    ASSERT_EQ(request.schema.properties.size(), 1U);
    EXPECT_EQ(request.schema.properties[0].name, "title");
    EXPECT_EQ(request.schema.properties[0].type, "string");
    EXPECT_EQ(request.schema.properties[0].description,
              "The input track title with extra release tags removed. Identical to the input when there is "
              "nothing to remove.");
    // Checked before the second cleaning below, since the fixed answer "Afterlife" is no cut of
    // that title and would be logged as rejected.
    EXPECT_TRUE(logLines().empty());
    // Keeping the keys in the order they were added makes the text predictable, so it can be
    // compared character by character.
    const Bytes schema = request.schema.json().serialize(JsonStyle{.keys = JsonKeyOrder::added});
    EXPECT_EQ(
        std::string(schema.begin(), schema.end()),
        R"({"title":"GeneratedCleanTitle","type":"object","properties":{"title":{"type":"string",)"
        R"("description":"The input track title with extra release tags removed. Identical to the )"
        R"(input when there is nothing to remove."}},"required":["title"],"additionalProperties":false})");

    // The title goes into the prompt as it is, without quotes and however odd.
    std::ignore = cleanAtOnce("  \"Quoted\"\n");
    EXPECT_EQ(model->requests.back().prompt, "Clean this track title:   \"Quoted\"\n");
}

TEST_F(FoundationModelTitleCleanerTest, AsksNothingOfAnUnavailableModel) {
    for (const auto reason : {LanguageModelAvailability::UnavailableReason::deviceNotEligible,
                              LanguageModelAvailability::UnavailableReason::notEnabled,
                              LanguageModelAvailability::UnavailableReason::modelNotReady}) {
        model->availabilityNow = LanguageModelAvailability::unavailable(reason);
        EXPECT_EQ(cleanAtOnce("Afterlife (Live)"), std::nullopt);
    }
    // The same model serves all three rounds, so an empty list here covers every reason in the
    // loop.
    EXPECT_TRUE(model->requests.empty());
    EXPECT_EQ(logCount(unavailableLine), 3U);
    // The system's own model, which no script touches, must report itself as unavailable where
    // these tests run.
    EXPECT_FALSE(LanguageModel::systemDefault()->availability().isAvailable());
}

TEST_F(FoundationModelTitleCleanerTest, GivesOnlyAnAnswerThatTheValidatorAcceptsInTheTitlesOwnSpelling) {
    // The result is cut from the title, not taken from the answer: "afterlife" comes back as
    // "Afterlife". An answer equal to the whole title is accepted, which is how the model says
    // that there is no tag.
    const std::pair<std::string_view, std::optional<std::string_view>> answers[] = {
        {"Afterlife", "Afterlife"},
        {"afterlife", "Afterlife"},
        {"Afterlife (Live)", "Afterlife (Live)"},
        {"Afterlife -", "Afterlife"},
        {" \n Afterlife\n ", "Afterlife"},
        {"La vie après la mort", std::nullopt},
        {"Live Afterlife", std::nullopt},
        {"Afterlife (Remastered)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [answer, result] : answers) {
        script(Model::Answer{std::string(answer)});
        EXPECT_EQ(cleanAtOnce("Afterlife (Live)"), result) << "«" << answer << "»";
    }
    // The lines add up over the whole table: four of the nine answers are refused, the empty one
    // among them.
    EXPECT_EQ(logCount(rejectedLine), 4U);
}

TEST_F(FoundationModelTitleCleanerTest, UsesAnAnswerWithinTheLimitAndLeavesNoTimerBehind) {
    script(Model::Answer{"afterlife", 1s});
    const auto cleaning = start("Afterlife (Live)");
    // Advancing the clock is enough to carry the task along; no separate drain is needed here. The
    // answer is due at 1 second, so a millisecond earlier the cleaning must still be open.
    clock.advance(999ms);
    EXPECT_FALSE(cleaning.isFinished());
    clock.advance(1ms);
    ASSERT_TRUE(cleaning.isFinished());
    EXPECT_EQ(await(cleaning), "Afterlife");
    // The time limit's sleeper has to be cancelled once the answer wins. Left behind, it would
    // wake during the ten seconds below and could log a time-out for a cleaning that succeeded.
    EXPECT_EQ(clock.sleeperCount(), 0U);
    clock.advance(10s);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FoundationModelTitleCleanerTest, GivesUpAfterFiveSecondsButReturnsOnlyOnceTheRequestHasStopped) {
    // Stands for a request that is slow to stop: after it is cancelled, it ends only when the test
    // resumes this.
    const Continuation<> stopped;
    script(Model::Silence{stopped});
    const auto cleaning = start("Afterlife (Live)");
    // One millisecond short of the five-second limit, which pins the boundary from below; the next
    // step reaches it exactly.
    clock.advance(4999ms);
    EXPECT_FALSE(logged(timedOutLine));
    clock.advance(1ms);
    EXPECT_EQ(logCount(timedOutLine), 1U);
    // The request has heard the cancellation but not yet stopped.
    EXPECT_FALSE(cleaning.isFinished());
    // The cleaner waits for its request to end, so no request outlives the call that made it. A
    // version that returned at the time-out would fail here.
    EXPECT_EQ(model->endedRequests, 0U);

    stopped.resume();
    MainQueue::drain();
    ASSERT_TRUE(cleaning.isFinished());
    EXPECT_EQ(await(cleaning), std::nullopt);
    EXPECT_EQ(model->endedRequests, 1U);
    // The cancelled request's failure follows the time-out.
    EXPECT_LT(lineIndex(timedOutLine), lineIndex(failedLine));
    // The comparison above would also hold if the failure line were missing, because its index
    // would then be the number of lines. This count rules that out.
    EXPECT_EQ(logCount(failedLine), 1U);
}

TEST_F(FoundationModelTitleCleanerTest, LogsAFailureAtOnceAndNoTimeOut) {
    script(Model::Failure{"The model is busy."});
    EXPECT_EQ(cleanAtOnce("Afterlife (Live)"), std::nullopt);
    // No time has passed, so the failure ended the cleaning by itself instead of waiting for the
    // limit.
    EXPECT_EQ(clock.now(), Instant());
    EXPECT_EQ(
        logCount("error LyrewaveKit FoundationModelTitleCleaner: Model title cleaning failed: <private>"),
        1U);
    EXPECT_EQ(clock.sleeperCount(), 0U);
    clock.advance(10s);
    EXPECT_FALSE(logged(timedOutLine));
}

TEST_F(FoundationModelTitleCleanerTest, EndsQuietlyWithItsCaller) {
    const Continuation<> stopped;
    script(Model::Silence{stopped});
    const auto cleaning = start("Afterlife (Live)");
    clock.advance(1s);
    cleaning.cancel();
    MainQueue::drain();
    // Cancelling the caller doesn't abandon the request either: the cleaning stays open until the
    // request has stopped.
    EXPECT_FALSE(cleaning.isFinished());
    stopped.resume();
    MainQueue::drain();
    ASSERT_TRUE(cleaning.isFinished());
    EXPECT_EQ(await(cleaning), std::nullopt);
    clock.advance(10s);
    EXPECT_FALSE(logged(timedOutLine));
    // Only the time-out is kept quiet. The cancelled request still reports its failure, once.
    EXPECT_EQ(logCount(failedLine), 1U);
}

TEST(GeneratedCleanTitle, IsMadeOnlyFromContentWithATextTitle) {
    EXPECT_EQ(
        GeneratedCleanTitle::from(GeneratedContent(Json::Object{{"title", "Dive"}, {"extra", 1}})).title,
        "Dive");
    // No title, a number, null and content that isn't an object are all refused by throwing, so a
    // finished value always has a text. The unknown key above is simply ignored.
    for (const Json& content : {Json(Json::Object{}), Json(Json::Object{{"title", 3}}),
                                Json(Json::Object{{"title", nullptr}}), Json("Dive")})
        EXPECT_THROW(std::ignore = GeneratedCleanTitle::from(GeneratedContent(content)), LanguageModelError);

    const GeneratedContent back = GeneratedCleanTitle{"Dive"}.generatedContent();
    EXPECT_EQ(back.json(), Json(Json::Object{{"title", "Dive"}}));
    EXPECT_FALSE(back.id());
    const GeneratedCleanTitle quoted{"Say \"Hi\""};
    EXPECT_EQ(quoted.promptRepresentation(), R"({"title":"Say \"Hi\""})");
    EXPECT_EQ(quoted.instructionsRepresentation(), quoted.promptRepresentation());

    const GenerationID id = GenerationID::make();
    // The partial form is the lenient one: an empty object doesn't throw but leaves the title
    // unset, and the content's id is carried over.
    const auto partial = GeneratedCleanTitle::PartiallyGenerated::from(GeneratedContent(Json::Object{}, id));
    EXPECT_EQ(partial.id, id);
    EXPECT_FALSE(partial.title);
    // This content has no id, so the partial made from it must not share the one created above.
    EXPECT_NE(GeneratedCleanTitle::PartiallyGenerated::from(back).id, id);
}

} // namespace
} // namespace lyrewave::test
