#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Async/Continuation.h"
#include "Platform/LanguageModel/LanguageModel.h"

#include <variant>
#include <vector>

namespace lyrewave::test {

/// A language model that answers as its script says, on the clock that it is given, and keeps every request.
/// It and its clock outlive its sessions. Use it on the main executor.
class ScriptedLanguageModel final : public LanguageModel {
public:
    /// The title, after a time.
    struct Answer {
        std::string title;
        Duration after = Duration::zero();
    };
    /// Fails at once with this description.
    struct Failure {
        std::string description;
    };
    /// Never answers. Once cancelled, it stops only when `stopped` is resumed, as a model may be slow to.
    struct Silence {
        Continuation<> stopped;
    };
    using Script = std::variant<Answer, Failure, Silence>;

    struct Request {
        /// The names of the session's tools.
        std::vector<std::string> tools;
        std::string instructions;
        std::string prompt;
        GenerationSchema schema;
        bool includesSchemaInPrompt = false;
        GenerationOptions options;
    };

    ScriptedLanguageModel(Clock& clock, Script script) : clock_(clock), script_(std::move(script)) {}

    LanguageModelAvailability availabilityNow = LanguageModelAvailability::available();
    std::vector<Request> requests;
    /// Requests that have ended, in any way.
    std::size_t endedRequests = 0;

    [[nodiscard]] LanguageModelAvailability availability() const override { return availabilityNow; }
    [[nodiscard]] std::unique_ptr<LanguageModelSession> makeSession(std::vector<LanguageModelTool> tools,
                                                                    std::string instructions) override;

private:
    friend class ScriptedSession;

    Clock& clock_;
    Script script_;
};

} // namespace lyrewave::test
