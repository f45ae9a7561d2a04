#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/LanguageModel/LanguageModel.h"

#include <optional>
#include <string>
#include <string_view>

/// Cleans a title with a language model: fixed instructions, the title as the prompt, a structured answer
/// with greedy sampling, at most five seconds of waiting, and the validator on the answer. It keeps no state:
/// every call asks anew whether the model is available and opens a session of its own. It never runs the
/// regular expressions itself.
namespace lyrewave::FoundationModelTitleCleaner {

/// The longest wait for the model's answer.
inline constexpr Duration timeLimit = 5s;

/// The session's instructions: rules, then examples of inputs and outputs, one line each.
extern const std::string_view instructions;

/// "Clean this track title: " and the title as it is.
[[nodiscard]] std::string prompt(std::string_view title);

/// Greedy sampling, and nothing else set.
[[nodiscard]] GenerationOptions generationOptions();

/// The system's model on the continuous clock.
[[nodiscard]] Task<std::optional<std::string>> clean(std::string title);

/// The title without its tags, as a beginning of the title in its own characters; nothing when the model
/// is unavailable, fails, does not answer within `timeLimit` of `clock` or gives an answer that the
/// validator rejects. Never throws. A call that ran out of time returns only once the request has stopped,
/// which may be later. `clock` outlives the task.
[[nodiscard]] Task<std::optional<std::string>> clean(std::string title, std::shared_ptr<LanguageModel> model,
                                                     Clock& clock);

/// The model's answer as generated, untrimmed; nothing, logged, when the request fails or is cancelled.
[[nodiscard]] Task<std::optional<std::string>> requestCleanTitle(std::string title,
                                                                 std::shared_ptr<LanguageModel> model);

/// Nothing after `timeLimit`, logged unless the task was cancelled meanwhile. `clock` outlives the task.
[[nodiscard]] Task<std::optional<std::string>> timeOut(Clock& clock);

} // namespace lyrewave::FoundationModelTitleCleaner
