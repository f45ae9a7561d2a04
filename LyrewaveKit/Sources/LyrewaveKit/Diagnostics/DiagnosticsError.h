/*
 * Carries one kind of refusal and turns it into a fixed text, so that a catcher can branch on the
 * kind and a logger can print the message.
 */
#pragma once

#include <exception>

namespace lyrewave {

/// A payload that the diagnostics store refuses.
class DiagnosticsError : public std::exception {
public:
    enum class Kind { invalidMetricPayload, invalidDiagnosticPayload, encodingFailed };

    explicit DiagnosticsError(Kind kind) : kind_(kind) {}

    [[nodiscard]] Kind kind() const { return kind_; }

    // The texts are literals: nothing is allocated, and the pointer outlives the exception.
    [[nodiscard]] const char* what() const noexcept override {
        switch (kind_) {
        case Kind::invalidMetricPayload:
            return "Invalid metric payload: missing 'payload' key";
        case Kind::invalidDiagnosticPayload:
            return "Invalid diagnostic payload: cannot parse as JSON";
        case Kind::encodingFailed:
            // Leaves for the return below, which gives the function a result for every value.
            break;
        }
        return "Failed to encode diagnostic entry";
    }

    bool operator==(const DiagnosticsError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

} // namespace lyrewave
