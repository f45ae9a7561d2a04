#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace lyrewave {

/// The author key pinned for each widget, and which widgets were ever installed signed. Nothing here
/// removes a pin or a mark, so an uninstall forgets neither. Its operations never fail; safe on any thread.
struct WidgetTrustStore {
    std::function<std::optional<std::string>(const std::string& widget)> pinnedKey;
    /// Replaces an earlier pin; an empty key is ignored.
    std::function<void(const std::string& key, const std::string& widget)> pin;
    std::function<bool(const std::string& widget)> wasSigned;
    std::function<void(const std::string& widget)> markSigned;

    /// Over the family's shared defaults ("widgetAuthorKeys", "widgetSignedIds"); without the suite it
    /// remembers nothing. Its writes neither synchronise nor post.
    [[nodiscard]] static WidgetTrustStore live();
    /// Records in memory, shared by the copies of the value.
    [[nodiscard]] static WidgetTrustStore inMemory(std::map<std::string, std::string> keys = {},
                                                   std::set<std::string> signedIds = {});
    /// Reports each call as unimplemented.
    [[nodiscard]] static WidgetTrustStore placeholder();
};

/// The registry's key for the trust store.
struct WidgetTrustStoreKey {
    using Value = WidgetTrustStore;
    static constexpr std::string_view name = "widgetTrustStore";
    static WidgetTrustStore liveValue() { return WidgetTrustStore::live(); }
    static WidgetTrustStore placeholderValue() { return WidgetTrustStore::placeholder(); }
};

} // namespace lyrewave
