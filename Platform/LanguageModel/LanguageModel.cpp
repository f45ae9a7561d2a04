#include "Platform/LanguageModel/LanguageModel.h"

namespace lyrewave {
namespace {

class AbsentSession final : public LanguageModelSession {
public:
    Task<GeneratedContent> respondContent(std::string, GenerationSchema, bool, GenerationOptions) override {
        throw LanguageModelError("No on-device language model is available on this system.");
        co_return GeneratedContent(Json());
    }
};

/// What stands for the system's model where the system has none.
class AbsentModel final : public LanguageModel {
public:
    [[nodiscard]] LanguageModelAvailability availability() const override {
        return LanguageModelAvailability::unavailable(
            LanguageModelAvailability::UnavailableReason::deviceNotEligible);
    }

    [[nodiscard]] std::unique_ptr<LanguageModelSession> makeSession(std::vector<LanguageModelTool>,
                                                                    std::string) override {
        return std::make_unique<AbsentSession>();
    }
};

} // namespace

const std::shared_ptr<LanguageModel>& LanguageModel::systemDefault() {
    static const std::shared_ptr<LanguageModel> model = std::make_shared<AbsentModel>();
    return model;
}

} // namespace lyrewave
