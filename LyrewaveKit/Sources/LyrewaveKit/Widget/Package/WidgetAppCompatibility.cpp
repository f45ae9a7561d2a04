/*
 * Compares a widget's minimum app version with the running app's, and reads raw manifests for what
 * is needed when the full decode is no help. Version texts first pass through `normalizedVersion`,
 * which completes short ones, and then the strict `WidgetVersion::parse`; only minimums are
 * completed at comparison, so an app version has to arrive in full form, as `hostAppVersion`
 * returns it. The process-wide version is the only state. Failures come back as none, false or the
 * text itself.
 */
#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"

#include "LyrewaveKit/Widget/Package/WidgetManifest.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Files/Files.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace lyrewave::WidgetAppCompatibility {

namespace {

// Guards `processAppVersion`. Readers get a copy made under the lock, so a later `setAppVersion`
// cannot change a text already handed out.
std::mutex versionLock;
std::optional<std::string> processAppVersion;

// Splits at each dot and keeps empty pieces, so "4." gives "4" and "", and an empty text gives one
// empty piece. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> result;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        // At the last piece `dot` is `npos`; the huge count that results is clamped by `substr` to
        // the end of the text.
        result.push_back(text.substr(start, dot - start));
        if (dot == std::string_view::npos)
            return result;
        start = dot + 1;
    }
}

// A member that is missing and one of another kind look the same to the caller: both give none.
std::optional<std::string> textMember(const Json::Object& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    if (const std::string* text = found->second.getIf<std::string>())
        return *text;
    return std::nullopt;
}

/// How deeply the value nests, counted without recursion, so that hostile input cannot exhaust the stack.
std::size_t depthOf(const Json& root) {
    // A scalar counts as depth 1, and so does an empty array or object.
    std::size_t deepest = 0;
    std::vector<std::pair<const Json*, std::size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        // Copied, not bound by reference, because `pop_back` destroys the element and the loops
        // below may reallocate the vector.
        const auto [json, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (const auto* array = json->getIf<Json::Array>())
            for (const Json& element : *array)
                pending.emplace_back(&element, depth + 1);
        else if (const auto* object = json->getIf<Json::Object>())
            for (const auto& member : *object)
                pending.emplace_back(&member.second, depth + 1);
    }
    return deepest;
}

/// Leaves out the elements that `isUnknown` picks; says whether there were any.
bool dropUnknown(Json::Array& array, auto&& isUnknown) {
    const auto before = array.size();
    std::erase_if(array, isUnknown);
    return array.size() != before;
}

} // namespace

std::optional<std::string> appVersion() {
    const std::lock_guard guard(versionLock);
    return processAppVersion;
}

void setAppVersion(std::optional<std::string> version) {
    const std::lock_guard guard(versionLock);
    processAppVersion = std::move(version);
}

// Goes by the path's text alone to find the app: for "/A/X.app/Contents/Helpers/w" the parents are
// "Helpers", "Contents" and "X.app". The names are checked before the disk is read, so a bundle
// elsewhere costs no file access.
std::optional<std::string> hostAppVersion(const Path& bundle, std::string_view hostBundleIdentifier) {
    Path standardised = bundle.lexically_normal();
    // A trailing slash survives normalising and leaves an empty file name; without this step the
    // first `parent_path` would only strip the slash and every level would be off by one.
    if (!standardised.has_filename())
        standardised = standardised.parent_path();
    const Path helpers = standardised.parent_path();
    const Path contents = helpers.parent_path();
    const Path app = contents.parent_path();
    if (helpers.filename() != "Helpers" || contents.filename() != "Contents" || app.extension() != ".app")
        return std::nullopt;
    const auto bytes = Files::tryRead(contents / "Info.plist");
    if (!bytes)
        return std::nullopt;
    try {
        const PropertyList list = PropertyList::parse(*bytes);
        const auto* dictionary = list.getIf<PropertyList::Dictionary>();
        if (!dictionary)
            return std::nullopt;
        const auto text = [&](std::string_view key) -> const std::string* {
            const auto found = dictionary->find(key);
            return found == dictionary->end() ? nullptr : found->second.getIf<std::string>();
        };
        const std::string* identifier = text("CFBundleIdentifier");
        const std::string* version = text("CFBundleShortVersionString");
        if (!identifier || *identifier != hostBundleIdentifier || !version)
            return std::nullopt;
        // The completed text is returned, not the one in the property list: "4.1" comes back as
        // "4.1.0", which callers can hand to the strict parse as it is.
        std::string normalised = normalizedVersion(*version);
        if (!WidgetVersion::parse(normalised))
            return std::nullopt;
        return normalised;
    } catch (const PropertyListError&) {
        return std::nullopt;
    }
}

std::string normalizedVersion(std::string_view text) {
    const auto parts = pieces(text);
    // A text with a fourth part is returned as it came, and so is one with an empty or non-digit
    // part; judging it is left to the parse that follows.
    if (parts.size() > 3)
        return std::string(text);
    for (const std::string_view part : parts)
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos)
            return std::string(text);
    std::string result(text);
    // Adds one ".0" per missing part: "4" has one part and gets two, "4.1" has two and gets one,
    // "4.1.0" gets none.
    for (std::size_t count = parts.size(); count < 3; ++count)
        result += ".0";
    return result;
}

std::optional<WidgetVersion> parseVersion(std::string_view text) {
    return WidgetVersion::parse(normalizedVersion(text));
}

std::optional<std::string> canonicalVersionString(std::string_view text) {
    const auto version = parseVersion(text);
    return version ? std::optional(version->description()) : std::nullopt;
}

// False when either text fails to parse, so an unreadable version never counts as satisfied.
bool isSatisfied(std::string_view minimum, std::string_view appVersion) {
    const auto needed = parseVersion(minimum);
    const auto running = WidgetVersion::parse(appVersion);
    return needed && running && *running >= *needed;
}

// Unlike `isSatisfied`, this takes a missing minimum, which is met by any app version. A minimum
// of "4.1" against "4.0.9" returns "4.1", not the completed "4.1.0".
std::optional<std::string> unmetMinimum(const std::optional<std::string>& minimum,
                                        std::string_view appVersion) {
    if (!minimum)
        return std::nullopt;
    const auto needed = parseVersion(*minimum);
    const auto running = WidgetVersion::parse(appVersion);
    if (!needed || !running || *running < *needed)
        return minimum;
    return std::nullopt;
}

std::optional<std::string> minimumAppVersion(const Json::Object& manifest) {
    return textMember(manifest, "minLyrewaveVersion");
}

std::optional<std::string> name(const Json::Object& manifest) {
    return textMember(manifest, "name");
}

// Removes the unknown entries from a copy and decodes what remains: if that works, they were the
// only obstacle. Each member is measured without the enclosing object, which adds one level, hence
// `>=` in the depth test.
bool usesNewerManifestFeatures(const Json::Object& manifest) {
    // A document this deep never came from the parser; copying it could exhaust the stack.
    if (std::ranges::any_of(manifest,
                            [](const auto& member) { return depthOf(member.second) >= Json::maximumDepth; }))
        return false;
    Json::Object reduced = manifest;
    bool removed = false;
    if (auto found = reduced.find("permissions"); found != reduced.end())
        if (auto* permissions = found->second.getIf<Json::Array>())
            removed |= dropUnknown(*permissions, [](const Json& element) {
                // Only an unknown text is dropped. An element of another kind stays in, so that
                // the decode below still judges it.
                const std::string* text = element.getIf<std::string>();
                return text && !fromRawValue<WidgetPermission>(*text);
            });
    if (auto settings = reduced.find("settings"); settings != reduced.end())
        if (auto* object = settings->second.getIf<Json::Object>())
            if (auto schema = object->find("schema"); schema != object->end())
                if (auto* definitions = schema->second.getIf<Json::Array>())
                    removed |= dropUnknown(*definitions, [](const Json& element) {
                        // A definition whose "type" is missing or not a text is malformed rather
                        // than newer, so it is kept too.
                        const Json* type = element.getIf<Json::Object>() ? element.find("type") : nullptr;
                        const std::string* text = type ? type->getIf<std::string>() : nullptr;
                        return text && !fromRawValue<WidgetSettingType>(*text);
                    });
    // With nothing dropped, newer features cannot explain a failure, so the answer is false even
    // for a manifest that decodes.
    if (!removed)
        return false;
    try {
        (void)WidgetManifest::decode(Json(std::move(reduced)).serialize());
        return true;
    } catch (const JsonError&) {
        return false;
    }
}

} // namespace lyrewave::WidgetAppCompatibility
