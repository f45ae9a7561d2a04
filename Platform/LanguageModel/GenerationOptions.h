#pragma once

#include <cstdint>
#include <optional>

namespace lyrewave {

/// How a model picks its tokens. What is not set is left to the model.
struct GenerationOptions {
    enum class SamplingMode {
        /// Always the likeliest token: the same prompt gives the same answer.
        greedy,
    };

    std::optional<SamplingMode> sampling;
    std::optional<double> temperature;
    std::optional<std::int64_t> maximumResponseTokens;

    bool operator==(const GenerationOptions&) const = default;
};

} // namespace lyrewave
