#pragma once

#include "LyrewaveKit/Widget/Package/WidgetPermission.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Coding/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// One release of one widget as the update feed lists it.
struct WidgetUpdateFeedEntry {
    std::string id;
    /// The widget's name in download addresses.
    std::string slug;
    std::string version;
    /// Hexadecimal SHA-256 of the release archive.
    std::string sha256;
    /// Base64 of the author's Ed25519 key, and of the author's signature over the archive's bytes.
    std::string authorPublicKey;
    std::string signature;
    std::vector<WidgetPermission> permissions;
    std::optional<std::string> minLyrewaveVersion;
    std::optional<std::string> releaseNotes;
    /// Carried for the host; nothing here reads them.
    bool official = false;
    std::string updated;

    static void codingFields(auto& field, auto& self) {
        field("id", self.id);
        field("slug", self.slug);
        field("version", self.version);
        field("sha256", self.sha256);
        field("authorPublicKey", self.authorPublicKey);
        field("signature", self.signature);
        field("permissions", self.permissions);
        field("minLyrewaveVersion", self.minLyrewaveVersion);
        field("releaseNotes", self.releaseNotes);
        field("official", self.official);
        field("updated", self.updated);
    }
    bool operator==(const WidgetUpdateFeedEntry&) const = default;
};

/// An entry this build cannot read in full, which still names its widget, version and lowest app version.
struct WidgetIncompatibleFeedEntry {
    std::string id;
    std::string version;
    std::string minLyrewaveVersion;

    bool operator==(const WidgetIncompatibleFeedEntry&) const = default;
};

/// The signed update feed: version 1 is the plain index, version 2 with the line "4.1" that line's feed.
///
/// Decoding is tolerant per entry: an entry that does not decode in full becomes an incompatible entry when
/// it names id, version and minimum as texts, and is dropped otherwise. Only the document's own shape
/// ("feedVersion" an integer, "appLine" absent, null or a text, "widgets" an array) fails the whole.
struct WidgetUpdateFeed {
    std::int64_t feedVersion = 0;
    std::optional<std::string> appLine;
    std::vector<WidgetUpdateFeedEntry> widgets;
    /// Never written.
    std::vector<WidgetIncompatibleFeedEntry> incompatibleEntries;

    /// Checks no signature. Throws `JsonError`.
    [[nodiscard]] static WidgetUpdateFeed decode(ByteView json);
    /// "feedVersion", "appLine" when present, "widgets"; each entry's keys in their order.
    [[nodiscard]] Bytes encode() const;

    [[nodiscard]] Json jsonValue() const;
    [[nodiscard]] static WidgetUpdateFeed fromJsonValue(const Json& json);

    bool operator==(const WidgetUpdateFeed&) const = default;
};

} // namespace lyrewave
