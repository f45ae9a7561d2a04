#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The registry of the services that code asks for rather than makes. A service has a key type that names
// its value type and its values:
//
//     struct LastFmClientKey {
//         using Value = LastFmClient;
//         static constexpr std::string_view name = "lastFmClient";
//         static LastFmClient liveValue();         // optional: what a program uses
//         static LastFmClient placeholderValue();  // what stands in where no live value exists
//     };
//
// `dependency<LastFmClientKey>()` gives the innermost override, else the live value, else the placeholder.
// Live and placeholder values are made once, on first use. A program that composes its services, and a
// test that replaces one, hold a `DependencyOverride` for as long as the replacement should count.

namespace lyrewave {

template <class Key>
concept DependencyKey = requires {
    typename Key::Value;
    { Key::placeholderValue() } -> std::convertible_to<typename Key::Value>;
};

namespace detail {

template <class Key>
struct DependencySlot {
    std::mutex mutex;
    std::vector<std::pair<const void*, typename Key::Value>> overrides;

    static DependencySlot& shared() {
        static DependencySlot slot;
        return slot;
    }
};

template <class Key>
const typename Key::Value& standingValue() {
    static const typename Key::Value value = [] {
        if constexpr (requires { Key::liveValue(); })
            return typename Key::Value(Key::liveValue());
        else
            return typename Key::Value(Key::placeholderValue());
    }();
    return value;
}

} // namespace detail

/// The value that counts now. Safe on any thread.
template <DependencyKey Key>
[[nodiscard]] typename Key::Value dependency() {
    auto& slot = detail::DependencySlot<Key>::shared();
    {
        const std::lock_guard guard(slot.mutex);
        if (!slot.overrides.empty())
            return slot.overrides.back().second;
    }
    return detail::standingValue<Key>();
}

/// The key's standing value, override or not: its live value where it has one, else its placeholder. Made
/// once; every reader shares it.
template <DependencyKey Key>
[[nodiscard]] const typename Key::Value& standingDependency() {
    return detail::standingValue<Key>();
}

/// The key's placeholder, for a replacement that changes only some of its operations.
template <DependencyKey Key>
[[nodiscard]] typename Key::Value placeholderDependency() {
    return Key::placeholderValue();
}

/// Replaces a service's value while it lives. Overrides nest; ending one that is not the innermost
/// takes out only that one.
template <DependencyKey Key>
class [[nodiscard]] DependencyOverride {
public:
    explicit DependencyOverride(typename Key::Value value) {
        auto& slot = detail::DependencySlot<Key>::shared();
        const std::lock_guard guard(slot.mutex);
        slot.overrides.emplace_back(this, std::move(value));
    }
    DependencyOverride(const DependencyOverride&) = delete;
    DependencyOverride& operator=(const DependencyOverride&) = delete;
    ~DependencyOverride() {
        auto& slot = detail::DependencySlot<Key>::shared();
        const std::lock_guard guard(slot.mutex);
        std::erase_if(slot.overrides, [this](const auto& entry) { return entry.first == this; });
    }
};

} // namespace lyrewave
