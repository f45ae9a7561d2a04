/*
 * Builds the message of a package error once, at construction, from its kind and optional payload.
 * The constructor hands kind, payload and finished text to the base class, so callers can still
 * tell errors apart by kind.
 */
#include "LyrewaveKit/Widget/Library/WidgetPackageError.h"

namespace lyrewave {

namespace {

std::string describe(WidgetPackageError::Kind kind, const std::optional<std::string>& payload) {
    using enum WidgetPackageError::Kind;
    // A missing payload becomes empty text, so a kind that expects one still gives its fixed
    // words.
    const std::string text = payload.value_or("");
    switch (kind) {
    case invalidManifest:
        return "Invalid manifest: " + text;
    case unsupportedManifestVersion:
        return "Unsupported manifest version: " + text;
    case invalidIdentifier:
        return "Widget identifier is not a safe path component: " + text;
    case invalidEntryPath:
        return "Widget entry path escapes the bundle: " + text;
    case missingEntry:
        return "Missing entry file: " + text;
    case notInstalled:
        return "Widget not installed: " + text;
    case installationFailed:
        return "Installation failed: " + text;
    case untrustedSignature:
        return "The widget signature could not be verified: " + text;
    case downgradeBlocked:
        return "A signed version of " + text + " is already installed; refusing an unsigned bundle";
    case invalidSize:
        return "The widget declares an unusable size: " + text;
    case invalidSettingDefinition:
        return "The widget declares an unusable setting: " + text;
    case requiresNewerApp:
        // Here an absent payload has its own meaning: "2.1.0" gives "The widget requires Lyrewave
        // 2.1.0 or later", none gives the sentence about an unknown value.
        return payload ? "The widget requires Lyrewave " + *payload + " or later"
                       : "The widget uses a manifest value this version of Lyrewave does not recognise";
    case notABundle:
        return "The file is not a valid widget package";
    case missingManifest:
        return "The widget package is missing manifest.json";
    case declaresKeyWithoutSignature:
        return "The widget declares an author key but is not signed";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace

// The payload is copied, not moved, into the base: describe reads it in the same argument list.
WidgetPackageError::WidgetPackageError(Kind kind, std::optional<std::string> payload)
    : DescribedError(kind, payload, describe(kind, payload)) {}

} // namespace lyrewave
