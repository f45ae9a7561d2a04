/*
 * Plays a scripted answer, failure or silence in place of a language model. The session that
 * makeSession returns keeps the tools' names and a reference to the model, where it notes its
 * request first and then follows the script. What a test reads, the requests and the count of
 * ended ones, thus lives in the model and outlasts the session.
 */
#include "ScriptedLanguageModel.h"

namespace lyrewave::test {

class ScriptedSession final : public LanguageModelSession {
public:
    ScriptedSession(ScriptedLanguageModel& model, std::vector<std::string> tools, std::string instructions)
        : model_(model), tools_(std::move(tools)), instructions_(std::move(instructions)) {}

    Task<GeneratedContent> respondContent(std::string prompt, GenerationSchema schema,
                                          bool includeSchemaInPrompt, GenerationOptions options) override {
        model_.requests.push_back({tools_, instructions_, std::move(prompt), std::move(schema),
                                   includeSchemaInPrompt, std::move(options)});
        // Counts the request as ended when the coroutine's locals are destroyed, so an answer, a
        // throw and a cancelled sleep count alike.
        struct Ended {
            ~Ended() { ++model.endedRequests; }
            ScriptedLanguageModel& model;
        } const ended{model_};
        if (const auto* answer = std::get_if<ScriptedLanguageModel::Answer>(&model_.script_)) {
            if (answer->after > Duration::zero())
                co_await model_.clock_.sleep(answer->after);
            co_return GeneratedContent({{"title", Json(answer->title)}}, GenerationID::make());
        }
        if (const auto* failure = std::get_if<ScriptedLanguageModel::Failure>(&model_.script_))
            throw LanguageModelError(failure->description);
        const auto stopped = std::get<ScriptedLanguageModel::Silence>(model_.script_).stopped;
        try {
            co_await model_.clock_.sleep(std::chrono::years(1));
        } catch (const CancellationError&) {
            // Heard, but honoured only when the test says so.
        }
        // Waits outside the handler, since C++ allows no co_await inside a catch block. A sleep
        // that runs its full year comes here too.
        co_await stopped.whole();
        throw CancellationError();
    }

private:
    ScriptedLanguageModel& model_;
    std::vector<std::string> tools_;
    std::string instructions_;
};

std::unique_ptr<LanguageModelSession> ScriptedLanguageModel::makeSession(std::vector<LanguageModelTool> tools,
                                                                         std::string instructions) {
    std::vector<std::string> names;
    for (const LanguageModelTool& tool : tools)
        names.push_back(tool.name);
    return std::make_unique<ScriptedSession>(*this, std::move(names), std::move(instructions));
}

} // namespace lyrewave::test
