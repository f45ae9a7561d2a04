/*
 * Holds a widget's manifest as written and answers questions that combine several of its fields.
 * `codingFields` ties each member to its JSON key for both reading and writing. Optional members
 * keep "absent" apart from an explicit value, and the accessors below supply the defaults, so code
 * that needs a decision should ask them rather than the raw fields.
 */
#pragma once

#include "LyrewaveKit/Widget/Package/WidgetPermission.h"
#include "LyrewaveKit/Widget/Package/WidgetSettingsSchema.h"
#include "LyrewaveKit/Widget/Package/WidgetSize.h"
#include "LyrewaveKit/Widget/Package/WidgetWebAddress.h"
#include "LyrewaveKit/Widget/Placement/WidgetHitTestingMode.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Files/FileError.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// A bundle's "manifest.json". Decoding checks kinds and exact spellings; missing or null optional keys
/// are absent and unknown keys are ignored. Ranges, the identifier's and the entry's safety and the
/// relations between fields are the package validation's.
struct WidgetManifest {
    std::int64_t manifestVersion = 0;
    std::string id;
    std::string name;
    std::string version;
    std::optional<std::string> author;
    std::optional<std::string> description;
    std::optional<WidgetWebAddress> homepage;
    std::optional<std::string> license;
    std::optional<std::string> minLyrewaveVersion;
    std::string entry;
    WidgetSize defaultSize;
    std::optional<WidgetSize> minSize;
    std::optional<WidgetSize> maxSize;
    // For this and the optional flags below, absent differs from false when encoding and
    // comparing. The accessors that read such flags take absent as false.
    std::optional<bool> resizable;
    std::optional<bool> pointerTracking;
    std::optional<bool> alwaysVisible;
    std::optional<bool> supportsNoPlayback;
    std::optional<bool> supportsMotionArtwork;
    std::optional<bool> card;
    std::optional<WidgetHitTestingMode> hitTesting;
    /// In the order written, repeats kept.
    std::optional<std::vector<WidgetPermission>> permissions;
    std::optional<WidgetSettingsSchema> settings;
    std::optional<std::string> preview;
    std::optional<std::string> icon;
    std::optional<std::string> authorPublicKey;

    /// Throws `JsonError`.
    [[nodiscard]] static WidgetManifest decode(ByteView json);
    // Keys that decoding ignored are not stored, so decoding and encoding a file again loses them.
    [[nodiscard]] Bytes encode() const;
    /// The bundle's "manifest.json", or none on any failure.
    [[nodiscard]] static std::optional<WidgetManifest> load(const Path& bundle);

    [[nodiscard]] bool isCard() const { return card.value_or(false); }
    // A card without the artwork permission is still a card, but not an artwork card.
    [[nodiscard]] bool isArtworkCard() const { return isCard() && hasPermission(WidgetPermission::artwork); }
    [[nodiscard]] bool tracksPointer() const { return pointerTracking.value_or(false); }
    [[nodiscard]] bool isAlwaysVisible() const { return alwaysVisible.value_or(false); }
    // Being always visible implies this, even when `supportsNoPlayback` is absent or false.
    [[nodiscard]] bool showsWithoutPlayback() const {
        return isAlwaysVisible() || supportsNoPlayback.value_or(false);
    }
    // The flag alone is not enough: motion artwork is artwork too, so the permission must also be
    // listed.
    [[nodiscard]] bool canShowMotionArtwork() const {
        return supportsMotionArtwork.value_or(false) && hasPermission(WidgetPermission::artwork);
    }
    [[nodiscard]] bool showsMotionArtwork(bool turnedOff) const {
        return canShowMotionArtwork() && !turnedOff;
    }
    // An absent list grants nothing, just like an empty one.
    [[nodiscard]] bool hasPermission(WidgetPermission permission) const {
        return permissions && std::ranges::find(*permissions, permission) != permissions->end();
    }

    // `self` may be const or not, so one list serves both directions. A new member must be added
    // here as well, or it is lost on encoding and keeps its default on decoding. The key texts are
    // the file format, and their order is the order of the output.
    static void codingFields(auto& field, auto& self) {
        field("manifestVersion", self.manifestVersion);
        field("id", self.id);
        field("name", self.name);
        field("version", self.version);
        field("author", self.author);
        field("description", self.description);
        field("homepage", self.homepage);
        field("license", self.license);
        field("minLyrewaveVersion", self.minLyrewaveVersion);
        field("entry", self.entry);
        field("defaultSize", self.defaultSize);
        field("minSize", self.minSize);
        field("maxSize", self.maxSize);
        field("resizable", self.resizable);
        field("pointerTracking", self.pointerTracking);
        field("alwaysVisible", self.alwaysVisible);
        field("supportsNoPlayback", self.supportsNoPlayback);
        field("supportsMotionArtwork", self.supportsMotionArtwork);
        field("card", self.card);
        field("hitTesting", self.hitTesting);
        field("permissions", self.permissions);
        field("settings", self.settings);
        field("preview", self.preview);
        field("icon", self.icon);
        field("authorPublicKey", self.authorPublicKey);
    }

    // Compares what was written, not what it means: an absent `card` and a false one differ,
    // though `isCard()` is false for both, and so do the same permissions in another order.
    bool operator==(const WidgetManifest&) const = default;
};

} // namespace lyrewave
