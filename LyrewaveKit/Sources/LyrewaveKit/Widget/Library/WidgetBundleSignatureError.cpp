/*
 * Turns a failure kind and its payload into one message when the error is constructed, so the
 * description is fixed from then on.
 */
#include "LyrewaveKit/Widget/Library/WidgetBundleSignatureError.h"

namespace lyrewave {

namespace {

std::string describe(WidgetBundleSignatureError::Kind kind, const std::string& payload) {
    using enum WidgetBundleSignatureError::Kind;
    switch (kind) {
    case malformed:
        return "the signature file is malformed: " + payload;
    case hashMismatch:
        return "a file was changed after signing: " + payload;
    case incomplete:
        return "a file is present but not covered by the signature: " + payload;
    case unsafePath:
        return "the signature covers a path outside the bundle: " + payload;
    case missingFile:
        return "a signed file is missing from the bundle: " + payload;
    // This kind and the next leave the payload out of their message.
    case keyMismatch:
        return "the signature was made by a different author key than the manifest declares";
    case signatureInvalid:
        return "the signature does not match the bundle's contents";
    }
    return {};
}

} // namespace

// The payload is not moved, because describe reads it in the same call and the order of argument
// evaluation is not fixed.
WidgetBundleSignatureError::WidgetBundleSignatureError(Kind kind, std::string payload)
    : DescribedError(kind, payload, describe(kind, payload)) {}

} // namespace lyrewave
