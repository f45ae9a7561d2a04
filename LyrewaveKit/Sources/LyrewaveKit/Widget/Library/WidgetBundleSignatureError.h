#pragma once

#include "Platform/Base/DescribedError.h"

#include <string>

namespace lyrewave {

enum class WidgetBundleSignatureErrorKind {
    malformed,
    hashMismatch,
    incomplete,
    unsafePath,
    missingFile,
    keyMismatch,
    signatureInvalid
};

/// Why a bundle is not what its author signed. Its description is its message.
class WidgetBundleSignatureError : public DescribedError<WidgetBundleSignatureErrorKind> {
public:
    using Kind = WidgetBundleSignatureErrorKind;

    WidgetBundleSignatureError(Kind kind, std::string payload = {});

    /// The detail, or the file path exactly as signed.
    [[nodiscard]] const std::string& payload() const { return detail(); }
};

} // namespace lyrewave
