#pragma once

#include <functional>
#include <utility>

namespace lyrewave {

/// Owns a registration of any kind, and ends it when it is destroyed, replaced or reset.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::move_only_function<void()> end) : end_(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
    Subscription& operator=(Subscription other) noexcept {
        std::swap(end_, other.end_);
        return *this;
    }
    ~Subscription() { reset(); }

    void reset() {
        if (auto end = std::exchange(end_, nullptr))
            end();
    }

    explicit operator bool() const { return static_cast<bool>(end_); }

private:
    std::move_only_function<void()> end_;
};

} // namespace lyrewave
