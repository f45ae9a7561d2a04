#pragma once

#include "Platform/Async/Executor.h"
#include "Platform/Async/Signal.h"

#include <optional>

namespace lyrewave {

/// A value that tells its observers when it really changes. Confined to one executor. Its owner hands out
/// a const reference, which allows reading and observing.
template <class T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;

    Observable() = default;
    explicit Observable(T value) : value_(std::move(value)) {}

    [[nodiscard]] const T& get() const { return value_; }

    void set(T value) {
        if (value == value_)
            return;
        value_ = std::move(value);
        changed_.send(value_);
    }

    /// Calls the observer inside every `set` that changes the value.
    Subscription observe(Observer observer) const { return changed_.observe(std::move(observer)); }

    /// Calls the observer on a later turn of the main executor: first with the value as it is then, and again
    /// whenever it has become another. Changes made in one turn arrive as one, after all of them.
    Subscription follow(Observer observer) const {
        auto follower = std::make_shared<Follower>(std::move(observer));
        follower->offer(value_);
        return observe([follower = std::move(follower)](const T& value) { follower->offer(value); });
    }

private:
    class Follower : public std::enable_shared_from_this<Follower> {
    public:
        explicit Follower(Observer observer) : observer_(std::move(observer)) {}

        void offer(const T& value) {
            if (!std::exchange(pending_, std::optional<T>(std::in_place, value)))
                mainExecutor()->post([weak = this->weak_from_this()] {
                    if (const auto self = weak.lock())
                        self->deliver();
                });
        }

    private:
        void deliver() {
            if (pending_ == delivered_) {
                pending_.reset();
                return;
            }
            delivered_ = std::exchange(pending_, std::nullopt);
            observer_(*delivered_);
        }

        Observer observer_;
        std::optional<T> pending_;
        std::optional<T> delivered_;
    };

    T value_{};
    Signal<T> changed_;
};

} // namespace lyrewave
