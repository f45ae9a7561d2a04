#include "LyrewaveKit/Widget/Updates/WidgetUpdateCacheSnapshot.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Coding/Coding.h"

namespace lyrewave::WidgetUpdateCacheCoding {

namespace {

namespace Case = WidgetUpdateStatusCase;

struct CachedInfo {
    std::string slug;
    std::string fromVersion;
    std::string toVersion;
    std::vector<WidgetPermission> addedPermissions;
    std::optional<std::string> releaseNotes;

    static void codingFields(auto& field, auto& self) {
        field("slug", self.slug);
        field("fromVersion", self.fromVersion);
        field("toVersion", self.toVersion);
        field("addedPermissions", self.addedPermissions);
        field("releaseNotes", self.releaseNotes);
    }
};

enum class CachedKind { upToDate, updateAvailable, blocked, notListed, keyRotation };

constexpr auto casesOf(CachedKind) {
    using enum CachedKind;
    return namedCases<CachedKind>({{upToDate, "upToDate"},
                                   {updateAvailable, "updateAvailable"},
                                   {blocked, "blocked"},
                                   {notListed, "notListed"},
                                   {keyRotation, "keyRotation"}});
}

struct CachedDecision {
    std::string id;
    CachedKind kind = CachedKind::upToDate;
    std::optional<CachedInfo> info;
    std::optional<std::string> needsAppVersion;

    static void codingFields(auto& field, auto& self) {
        field("id", self.id);
        field("kind", self.kind);
        field("info", self.info);
        field("needsAppVersion", self.needsAppVersion);
    }
};

struct CachedSnapshot {
    std::vector<CachedDecision> decisions;
    std::vector<WidgetUpdateFeedEntry> entries;

    static void codingFields(auto& field, auto& self) {
        field("decisions", self.decisions);
        field("entries", self.entries);
    }
};

CachedInfo cached(const WidgetUpdateInfo& info) {
    return {info.slug, info.fromVersion, info.toVersion, info.addedPermissions, info.releaseNotes};
}

CachedDecision cached(const WidgetUpdateDecision& decision) {
    CachedDecision record{.id = decision.id, .kind = {}, .info = {}, .needsAppVersion = {}};
    std::visit(Overloaded{
                   [&](const Case::UpdateAvailable& update) {
                       record.kind = CachedKind::updateAvailable;
                       record.info = cached(update.info);
                   },
                   [&](const Case::KeyRotation& rotation) {
                       record.kind = CachedKind::keyRotation;
                       record.info = cached(rotation.info);
                   },
                   [&](const Case::Blocked& blocked) {
                       record.kind = CachedKind::blocked;
                       record.needsAppVersion = blocked.needsAppVersion;
                   },
                   [&](const Case::UpToDate&) { record.kind = CachedKind::upToDate; },
                   [&](const Case::NotListed&) { record.kind = CachedKind::notListed; },
               },
               static_cast<const WidgetUpdateStatus::variant&>(decision.status));
    return record;
}

WidgetUpdateInfo restored(const std::string& id, CachedInfo info) {
    return {.id = id,
            .slug = std::move(info.slug),
            .fromVersion = std::move(info.fromVersion),
            .toVersion = std::move(info.toVersion),
            .addedPermissions = std::move(info.addedPermissions),
            .releaseNotes = std::move(info.releaseNotes)};
}

/// Nothing for a record that lacks the payload of its kind.
std::optional<WidgetUpdateDecision> restored(CachedDecision record) {
    switch (record.kind) {
    case CachedKind::upToDate:
        return WidgetUpdateDecision{record.id, Case::UpToDate{}};
    case CachedKind::notListed:
        return WidgetUpdateDecision{record.id, Case::NotListed{}};
    case CachedKind::updateAvailable:
        if (!record.info)
            return std::nullopt;
        return WidgetUpdateDecision{record.id,
                                    Case::UpdateAvailable{restored(record.id, std::move(*record.info))}};
    case CachedKind::keyRotation:
        if (!record.info)
            return std::nullopt;
        return WidgetUpdateDecision{record.id,
                                    Case::KeyRotation{restored(record.id, std::move(*record.info))}};
    case CachedKind::blocked:
        if (!record.needsAppVersion)
            return std::nullopt;
        return WidgetUpdateDecision{record.id, Case::Blocked{std::move(*record.needsAppVersion)}};
    }
    return std::nullopt;
}

std::optional<CachedSnapshot> readEitherForm(const Bytes& bytes) {
    const JsonDecoder decoder;
    if (auto current = decoder.tryDecode<CachedSnapshot>(bytes))
        return current;
    if (auto older = decoder.tryDecode<std::vector<CachedDecision>>(bytes))
        return CachedSnapshot{std::move(*older), {}};
    return std::nullopt;
}

} // namespace

std::optional<Bytes> encode(const WidgetUpdateCacheSnapshot& snapshot) {
    CachedSnapshot record;
    for (const WidgetUpdateDecision& decision : snapshot.decisions)
        record.decisions.push_back(cached(decision));
    for (const auto& [id, entry] : snapshot.entries)
        record.entries.push_back(entry);
    return JsonEncoder{.keys = JsonKeyOrder::added}.tryEncode(record);
}

std::optional<WidgetUpdateCacheSnapshot> decode(const std::optional<Bytes>& bytes) {
    if (!bytes)
        return std::nullopt;
    auto record = readEitherForm(*bytes);
    if (!record)
        return std::nullopt;
    WidgetUpdateCacheSnapshot snapshot;
    for (CachedDecision& decision : record->decisions)
        if (auto kept = restored(std::move(decision)))
            snapshot.decisions.push_back(std::move(*kept));
    for (WidgetUpdateFeedEntry& entry : record->entries) {
        const std::string id = entry.id;
        snapshot.entries.try_emplace(id, std::move(entry));
    }
    return snapshot;
}

} // namespace lyrewave::WidgetUpdateCacheCoding
