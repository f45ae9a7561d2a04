#pragma once

#include "Platform/Async/Task.h"
#include "Platform/LanguageModel/GeneratedContent.h"
#include "Platform/LanguageModel/GenerationOptions.h"
#include "Platform/LanguageModel/GenerationSchema.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lyrewave {

/// A failed request to a language model, described for people.
class LanguageModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Whether a model can take requests now.
struct LanguageModelAvailability {
    enum class UnavailableReason {
        /// The machine cannot run the model at all.
        deviceNotEligible,
        /// The user has not switched the model on.
        notEnabled,
        /// The model is still being downloaded or prepared.
        modelNotReady,
    };

    /// Nothing when the model is available.
    std::optional<UnavailableReason> unavailableReason;

    [[nodiscard]] static LanguageModelAvailability available() { return {}; }
    [[nodiscard]] static LanguageModelAvailability unavailable(UnavailableReason reason) { return {reason}; }
    [[nodiscard]] bool isAvailable() const { return !unavailableReason; }

    bool operator==(const LanguageModelAvailability&) const = default;
};

/// A type that a model can generate: it names its schema and is made from, and turned back into, the
/// content that the model generates.
template <class T>
concept Generable = requires(const T& value, const GeneratedContent& content) {
    { T::generationSchema() } -> std::convertible_to<GenerationSchema>;
    { T::from(content) } -> std::same_as<T>;
    { value.generatedContent() } -> std::convertible_to<GeneratedContent>;
};

/// What a generated value reads as in a prompt and in instructions, unless its type says otherwise: the
/// JSON text of its content.
template <Generable T>
[[nodiscard]] std::string promptRepresentation(const T& value) {
    return value.generatedContent().jsonText();
}
template <Generable T>
[[nodiscard]] std::string instructionsRepresentation(const T& value) {
    return value.generatedContent().jsonText();
}

/// An operation that a model may call while it answers: it reads arguments of its schema's shape and
/// gives back text for the model to read on.
struct LanguageModelTool {
    std::string name;
    std::string description;
    GenerationSchema arguments;
    std::function<Task<std::string>(GeneratedContent arguments)> call;
};

/// One conversation with a model under fixed instructions and tools. It ends with its owner.
class LanguageModelSession {
public:
    LanguageModelSession() = default;
    LanguageModelSession(const LanguageModelSession&) = delete;
    LanguageModelSession& operator=(const LanguageModelSession&) = delete;
    virtual ~LanguageModelSession() = default;

    /// Answers the prompt with content of the schema's shape; with `includeSchemaInPrompt` the model also
    /// reads the schema as text. Throws `LanguageModelError`, and `CancellationError` once its task is
    /// cancelled, which it may honour late. The session must outlive the task.
    virtual Task<GeneratedContent> respondContent(std::string prompt, GenerationSchema schema,
                                                  bool includeSchemaInPrompt, GenerationOptions options) = 0;

    /// As `respondContent`, as a value of `T`; content that does not make one throws `LanguageModelError`.
    template <Generable T>
    Task<T> respond(std::string prompt, bool includeSchemaInPrompt, GenerationOptions options) {
        co_return T::from(co_await respondContent(std::move(prompt), T::generationSchema(),
                                                  includeSchemaInPrompt, std::move(options)));
    }
};

/// A language model that runs on this machine.
class LanguageModel {
public:
    LanguageModel() = default;
    LanguageModel(const LanguageModel&) = delete;
    LanguageModel& operator=(const LanguageModel&) = delete;
    virtual ~LanguageModel() = default;

    /// Asked anew at each call: a model can come and go. Safe on any thread.
    [[nodiscard]] virtual LanguageModelAvailability availability() const = 0;

    /// A new session with these tools and instructions. Safe on any thread.
    [[nodiscard]] virtual std::unique_ptr<LanguageModelSession>
    makeSession(std::vector<LanguageModelTool> tools, std::string instructions) = 0;

    /// The system's own model. This platform ships none, so it is always unavailable, as the machine is
    /// not eligible, and a request to it fails at once.
    [[nodiscard]] static const std::shared_ptr<LanguageModel>& systemDefault();
};

} // namespace lyrewave
