#pragma once

#include <memory>
#include <utility>

namespace lyrewave {

/// Lets callbacks hold their owner weakly: keep one as a member and hand out its guards. It protects only
/// code that runs on the executor on which the owner is destroyed. A task needs none: its owner holds it
/// in a `ScopedTask`, whose cancellation ends every wait.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    /// `expired()` once the owner is gone.
    [[nodiscard]] std::weak_ptr<const void> watch() const { return token_; }

    /// The callback, made to do nothing once the owner is gone.
    [[nodiscard]] auto guard(auto callback) const {
        return
            [owner = watch(), callback = std::move(callback)]<class... Arguments>(Arguments&&... arguments) {
                if (!owner.expired())
                    callback(std::forward<Arguments>(arguments)...);
            };
    }

private:
    std::shared_ptr<const void> token_ = std::make_shared<char>();
};

} // namespace lyrewave
