/*
 * Translates the checker's snapshot to and from JSON by way of plain records. Writing flattens
 * each status into a kind with optional payloads and turns the entry map into a list. Reading
 * tries the current form, then the older one, rebuilds the statuses and keys the entries again by
 * their own identifiers. The two directions must be changed together, since whatever `cached`
 * writes has to be accepted by `restored`.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateCacheSnapshot.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Coding/Coding.h"

namespace lyrewave {

namespace {

namespace Case = WidgetUpdateStatusCase;

// One decision, flattened. Unlike the status variant it can hold contradictory states, such as
// `updateAvailable` without `info`; `restored` settles those when reading.
struct CachedWidgetUpdateDecision {
    struct Info {
        std::string slug;
        std::string fromVersion;
        std::string toVersion;
        std::vector<WidgetPermission> addedPermissions;
        std::optional<std::string> releaseNotes;

        // The quoted names are the keys of the stored JSON. Changing one breaks the match with
        // caches already written, while the members themselves can be renamed freely.
        static void codingFields(auto& field, auto& self) {
            field("slug", self.slug);
            field("fromVersion", self.fromVersion);
            field("toVersion", self.toVersion);
            field("addedPermissions", self.addedPermissions);
            field("releaseNotes", self.releaseNotes);
        }
    };

    // A new kind needs a name in `casesOf`, a handler in `cached` and a case in `restored`;
    // without the last its records are dropped on reading.
    enum class Kind { upToDate, updateAvailable, blocked, notListed, keyRotation };

    std::string id;
    Kind kind = Kind::upToDate;
    std::optional<Info> info;
    std::optional<std::string> needsAppVersion;

    static void codingFields(auto& field, auto& self) {
        field("id", self.id);
        field("kind", self.kind);
        field("info", self.info);
        field("needsAppVersion", self.needsAppVersion);
    }
};

constexpr auto casesOf(CachedWidgetUpdateDecision::Kind) {
    using enum CachedWidgetUpdateDecision::Kind;
    return namedCases<CachedWidgetUpdateDecision::Kind>({{upToDate, "upToDate"},
                                                         {updateAvailable, "updateAvailable"},
                                                         {blocked, "blocked"},
                                                         {notListed, "notListed"},
                                                         {keyRotation, "keyRotation"}});
}

// The entries are stored without their map keys, because each one carries its identifier.
struct CachedWidgetUpdateSnapshot {
    std::vector<CachedWidgetUpdateDecision> decisions;
    std::vector<WidgetUpdateFeedEntry> entries;

    static void codingFields(auto& field, auto& self) {
        field("decisions", self.decisions);
        field("entries", self.entries);
    }
};

CachedWidgetUpdateDecision::Info cached(const WidgetUpdateInfo& info) {
    return {info.slug, info.fromVersion, info.toVersion, info.addedPermissions, info.releaseNotes};
}

CachedWidgetUpdateDecision cached(const WidgetUpdateDecision& decision) {
    CachedWidgetUpdateDecision record{.id = decision.id, .kind = {}, .info = {}, .needsAppVersion = {}};
    // Each handler sets the kind and only the payload belonging to it; the other stays empty. A
    // status alternative without a handler here does not compile.
    std::visit(Overloaded{
                   [&](const Case::UpdateAvailable& update) {
                       record.kind = CachedWidgetUpdateDecision::Kind::updateAvailable;
                       record.info = cached(update.info);
                   },
                   [&](const Case::KeyRotation& rotation) {
                       record.kind = CachedWidgetUpdateDecision::Kind::keyRotation;
                       record.info = cached(rotation.info);
                   },
                   [&](const Case::Blocked& blocked) {
                       record.kind = CachedWidgetUpdateDecision::Kind::blocked;
                       record.needsAppVersion = blocked.needsAppVersion;
                   },
                   [&](const Case::UpToDate&) { record.kind = CachedWidgetUpdateDecision::Kind::upToDate; },
                   [&](const Case::NotListed&) { record.kind = CachedWidgetUpdateDecision::Kind::notListed; },
               },
               static_cast<const WidgetUpdateStatus::variant&>(decision.status));
    return record;
}

// Puts the decision's identifier back into the info, which is stored without one.
WidgetUpdateInfo restored(const std::string& id, CachedWidgetUpdateDecision::Info info) {
    return {.id = id,
            .slug = std::move(info.slug),
            .fromVersion = std::move(info.fromVersion),
            .toVersion = std::move(info.toVersion),
            .addedPermissions = std::move(info.addedPermissions),
            .releaseNotes = std::move(info.releaseNotes)};
}

/// Nothing for a record that lacks the payload of its kind.
std::optional<WidgetUpdateDecision> restored(CachedWidgetUpdateDecision record) {
    // Only the payload that the kind calls for is looked at: an `upToDate` record that also has an
    // `info` becomes a plain `UpToDate`.
    switch (record.kind) {
    case CachedWidgetUpdateDecision::Kind::upToDate:
        return WidgetUpdateDecision{record.id, Case::UpToDate{}};
    case CachedWidgetUpdateDecision::Kind::notListed:
        return WidgetUpdateDecision{record.id, Case::NotListed{}};
    case CachedWidgetUpdateDecision::Kind::updateAvailable:
        if (!record.info)
            return std::nullopt;
        // The identifier is passed unmoved because this expression uses it twice, for the decision
        // and for its info.
        return WidgetUpdateDecision{record.id,
                                    Case::UpdateAvailable{restored(record.id, std::move(*record.info))}};
    case CachedWidgetUpdateDecision::Kind::keyRotation:
        if (!record.info)
            return std::nullopt;
        return WidgetUpdateDecision{record.id,
                                    Case::KeyRotation{restored(record.id, std::move(*record.info))}};
    case CachedWidgetUpdateDecision::Kind::blocked:
        if (!record.needsAppVersion)
            return std::nullopt;
        return WidgetUpdateDecision{record.id, Case::Blocked{std::move(*record.needsAppVersion)}};
    }
    // Reached only by a kind value that has no case above.
    return std::nullopt;
}

// The order is free of ambiguity: the older form is an array at its top level, so it fails as a
// snapshot object and falls through to the second attempt. Its result has decisions but no
// entries.
std::optional<CachedWidgetUpdateSnapshot> readEitherForm(const Bytes& bytes) {
    const JsonDecoder decoder;
    if (auto current = decoder.tryDecode<CachedWidgetUpdateSnapshot>(bytes))
        return current;
    if (auto older = decoder.tryDecode<std::vector<CachedWidgetUpdateDecision>>(bytes))
        return CachedWidgetUpdateSnapshot{std::move(*older), {}};
    return std::nullopt;
}

} // namespace

std::optional<Bytes> encodeCachedSnapshot(const WidgetUpdateCacheSnapshot& snapshot) {
    CachedWidgetUpdateSnapshot record;
    for (const WidgetUpdateDecision& decision : snapshot.decisions)
        record.decisions.push_back(cached(decision));
    // The map key is not written, so it must equal `entry.id`; otherwise the entry comes back
    // under another key.
    for (const auto& [id, entry] : snapshot.entries)
        record.entries.push_back(entry);
    return JsonEncoder{.keys = JsonKeyOrder::added}.tryEncode(record);
}

std::optional<WidgetUpdateCacheSnapshot> decodeCachedSnapshot(const std::optional<Bytes>& bytes) {
    if (!bytes)
        return std::nullopt;
    auto record = readEitherForm(*bytes);
    if (!record)
        return std::nullopt;
    WidgetUpdateCacheSnapshot snapshot;
    // A record that cannot be restored is left out and the rest keep their order. The records are
    // moved from, as nothing reads them afterwards.
    for (CachedWidgetUpdateDecision& decision : record->decisions)
        if (auto kept = restored(std::move(decision)))
            snapshot.decisions.push_back(std::move(*kept));
    for (WidgetUpdateFeedEntry& entry : record->entries) {
        // A copy made before the move, so that the key does not depend on an entry that may
        // already have been emptied.
        const std::string id = entry.id;
        snapshot.entries.try_emplace(id, std::move(entry));
    }
    return snapshot;
}

} // namespace lyrewave
