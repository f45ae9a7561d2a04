/*
 * Asks a language model for a shortened title and lets the answer through only after validation.
 * `race` first checks that the model is available, then runs `request` against `sleepOut`, and
 * whichever finishes first settles the result. An unavailable model, a failure, a timeout and a
 * rejected answer all come back as nothing; only the log tells them apart. The public functions at
 * the end forward to the coroutines in the unnamed namespace.
 */
#include "LyrewaveKit/TitleCleaner/FoundationModelTitleCleaner.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/TitleCleaner/CleanedTitleValidator.h"
#include "LyrewaveKit/TitleCleaner/GeneratedCleanTitle.h"
#include "Platform/Async/FirstFinished.h"

namespace lyrewave::FoundationModelTitleCleaner {
namespace {

constexpr Logger logger = KitLoggers::foundationModelTitleCleaner;

using ClockRef = std::reference_wrapper<Clock>;

// Adjacent literals join without a separator, so every line of the prompt has to end in its own
// "\n". The output of each example is a beginning of its input, as the validator demands; an
// example that cut from the middle would teach the model answers that are then rejected.
constexpr std::string_view instructionText =
    "You clean music track titles before they are scrobbled to Last.fm.\n"
    "Remove extra release tags appended to the title, such as: (Live ...), [Demo], <demo>, (Remastered "
    "2011), "
    "(Deluxe Edition), (Acoustic), (b-side), - Single Version.\n"
    "Never remove text that is part of the song's actual name.\n"
    "Only remove text \u2014 never add, reorder, translate, or rewrite anything.\n"
    "If there is no tag, or you are unsure, return the title unchanged.\n"
    "\n"
    "Examples:\n"
    "\"Afterlife (Live)\" -> \"Afterlife\"\n"
    "\"As the Worm Turns [Live]\" -> \"As the Worm Turns\"\n"
    "\"Blue Christmas (BBC Going Live On Radio 1 Christmas Extravaganza, 23 December 1990)\" -> \"Blue "
    "Christmas\"\n"
    "\"One (Metallica cover)(live at Universal Studios, Universal City, CA)\" -> \"One (Metallica cover)\"\n"
    "\"Smells Like Teen Spirit - Remastered 2021\" -> \"Smells Like Teen Spirit\"\n"
    "\"Time of Your Life <demo>\" -> \"Time of Your Life\"\n"
    "\"Get Up (2013 Mix)\" -> \"Get Up\"\n"
    "\"Everybody Hurts (Alex Marsh Mix)\" -> \"Everybody Hurts\"\n"
    "\"Heart-Shaped Box (Original Jordan Vale 1993 Mix)\" -> \"Heart-Shaped Box\"\n"
    "\"Dive (Live at Pine Street Theatre)\" -> \"Dive\"\n"
    "\"Pennyroyal Tea (Rehearsal Version)\" -> \"Pennyroyal Tea\"\n"
    "\"Sliver (DEMO Version)\" -> \"Sliver\"\n"
    "\"Come as You Are (LP Version)\" -> \"Come as You Are\"\n"
    "\"Aneurysm (Bonus Track)\" -> \"Aneurysm\"\n"
    "\"Losing My Religion (Remastered)\" -> \"Losing My Religion\"\n"
    "\"Man on the Moon (Remaster 2023)\" -> \"Man on the Moon\"\n"
    "\"All Apologies [Live]\" -> \"All Apologies\"\n"
    "\"Dumb [Mixed]\" -> \"Dumb\"\n"
    "\"The Man Who Sold the World [MTV Unplugged]\" -> \"The Man Who Sold the World\"\n"
    "\"(I Can't Get No) Satisfaction\" -> \"(I Can't Get No) Satisfaction\"\n"
    "\"Live and Let Die\" -> \"Live and Let Die\"";

// Takes its arguments by value so that the coroutine's frame owns the title and a share of the
// model for as long as the request is suspended.
Task<std::optional<std::string>> request(std::string title, std::shared_ptr<LanguageModel> model) {
    try {
        const std::unique_ptr<LanguageModelSession> session =
            model->makeSession({}, std::string(instructions));
        const auto answer =
            co_await session->respond<GeneratedCleanTitle>(prompt(title), true, generationOptions());
        co_return answer.title;
    } catch (const std::exception& error) {
        logger.error("Model title cleaning failed: %s", std::string_view(error.what()));
    }
    co_return std::nullopt;
}

Task<std::optional<std::string>> sleepOut(ClockRef clock) {
    try {
        co_await clock.get().sleep(timeLimit);
    } catch (const CancellationError&) {
        // Told apart below, where the task says so.
    }
    // `co_await` is not allowed inside a catch handler, so cancellation is checked after it.
    // Without this check, a sleep stopped because the model had answered in time would be logged
    // as a timeout.
    if ((co_await CurrentCancellation{}).stop_requested())
        co_return std::nullopt;
    logger.error("Model title cleaning timed out");
    co_return std::nullopt;
}

Task<std::optional<std::string>> race(std::string title, std::shared_ptr<LanguageModel> model,
                                      ClockRef clock) {
    // Checked before either competitor is made, so an unavailable model costs no session and no
    // wait. The fallback that the message names is up to the caller.
    if (!model->availability().isAvailable()) {
        logger.debug("Foundation model unavailable, falling back to regex");
        co_return std::nullopt;
    }
    std::vector<Task<std::optional<std::string>>> competitors;
    // Copied rather than moved, because the validator and the error message below still need the
    // title.
    competitors.push_back(request(title, model));
    competitors.push_back(sleepOut(clock));
    std::optional<std::string> answer;
    try {
        // An empty result also counts as finishing: a request that fails after one second ends the
        // race then, not after five.
        answer = co_await firstFinished(std::move(competitors));
    } catch (const CancellationError&) {
        // The caller gave up: no answer, as when the time ran out.
    }
    if (!answer)
        co_return std::nullopt;
    // An unchanged title passes too, since the end of the title is a valid boundary; a result
    // therefore does not mean that something was removed. For "Dive (Live)" the answer "dive"
    // yields "Dive".
    if (auto accepted = CleanedTitleValidator::validate(title, *answer))
        co_return accepted;
    logger.error("Model output failed validation for title '%s'", title);
    co_return std::nullopt;
}

} // namespace

const std::string_view instructions = instructionText;

std::string prompt(std::string_view title) {
    return "Clean this track title: " + std::string(title);
}

// Greedy sampling takes the likeliest token at each step, so chance plays no part in the choice of
// an answer.
GenerationOptions generationOptions() {
    return {.sampling = GenerationOptions::SamplingMode::greedy};
}

Task<std::optional<std::string>> clean(std::string title) {
    return race(std::move(title), LanguageModel::systemDefault(), continuousClock());
}

Task<std::optional<std::string>> clean(std::string title, std::shared_ptr<LanguageModel> model,
                                       Clock& clock) {
    return race(std::move(title), std::move(model), clock);
}

Task<std::optional<std::string>> requestCleanTitle(std::string title, std::shared_ptr<LanguageModel> model) {
    return request(std::move(title), std::move(model));
}

// One side of the race on its own: with no request to win against it, it waits out the full limit
// unless its caller cancels it.
Task<std::optional<std::string>> timeOut(Clock& clock) {
    return sleepOut(clock);
}

} // namespace lyrewave::FoundationModelTitleCleaner
