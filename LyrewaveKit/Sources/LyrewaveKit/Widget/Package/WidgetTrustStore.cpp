/*
 * Builds the three forms of the trust store, each a set of four closures. The live one forwards to
 * the shared defaults, the in-memory one works on a locked map and a locked set, and the
 * placeholder fills each slot with an unimplemented call. In memory, pins and marks are separate
 * records: pinning a key does not mark the widget as signed, and marking it pins nothing.
 */
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "Platform/Dependencies/Unimplemented.h"

#include <memory>
#include <mutex>

namespace lyrewave {

namespace {

// The mutex makes the box neither copyable nor movable, while std::function needs copyable
// closures, so they hold it through a shared pointer.
struct KeyBox {
    std::mutex lock;
    std::map<std::string, std::string> keys;
};

struct SignedIdBox {
    std::mutex lock;
    std::set<std::string> ids;
};

} // namespace

WidgetTrustStore WidgetTrustStore::live() {
    return {
        .pinnedKey =
            [](const std::string& widget) { return SharedDefaults::shared().widgetAuthorKey(widget); },
        .pin =
            [](const std::string& key, const std::string& widget) {
                // An empty key is dropped before the defaults are reached, so an earlier pin
                // stays.
                if (!key.empty())
                    SharedDefaults::shared().setWidgetAuthorKey(key, widget);
            },
        .wasSigned =
            [](const std::string& widget) { return SharedDefaults::shared().widgetWasSigned(widget); },
        .markSigned = [](const std::string& widget) { SharedDefaults::shared().setWidgetWasSigned(widget); },
    };
}

WidgetTrustStore WidgetTrustStore::inMemory(std::map<std::string, std::string> keys,
                                            std::set<std::string> signedIds) {
    auto keyBox = std::make_shared<KeyBox>();
    // No lock is needed yet: no other thread can reach the box before the store is returned.
    keyBox->keys = std::move(keys);
    // The marks have a lock of their own, so a pin followed by a mark is not one atomic step.
    auto idBox = std::make_shared<SignedIdBox>();
    idBox->ids = std::move(signedIds);
    return {
        .pinnedKey = [keyBox](const std::string& widget) -> std::optional<std::string> {
            const std::lock_guard guard(keyBox->lock);
            const auto found = keyBox->keys.find(widget);
            // The key is copied out while the lock is held, so a later pin cannot change the
            // caller's result.
            return found == keyBox->keys.end() ? std::nullopt : std::optional(found->second);
        },
        .pin =
            [keyBox](const std::string& key, const std::string& widget) {
                if (key.empty())
                    return;
                const std::lock_guard guard(keyBox->lock);
                // A plain insert would keep the first pin.
                keyBox->keys.insert_or_assign(widget, key);
            },
        .wasSigned =
            [idBox](const std::string& widget) {
                const std::lock_guard guard(idBox->lock);
                return idBox->ids.contains(widget);
            },
        .markSigned =
            [idBox](const std::string& widget) {
                const std::lock_guard guard(idBox->lock);
                idBox->ids.insert(widget);
            },
    };
}

WidgetTrustStore WidgetTrustStore::placeholder() {
    return {
        .pinnedKey =
            unimplemented<std::optional<std::string>(const std::string&)>("WidgetTrustStore.pinnedKey"),
        .pin = unimplemented<void(const std::string&, const std::string&)>("WidgetTrustStore.pin"),
        .wasSigned = unimplemented<bool(const std::string&)>("WidgetTrustStore.wasSigned"),
        .markSigned = unimplemented<void(const std::string&)>("WidgetTrustStore.markSigned"),
    };
}

} // namespace lyrewave
